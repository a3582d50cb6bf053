# SPDX-License-Identifier: GPL-3.0-or-later
# A translated man page filled in as the English one is: cmake -DIN= -DOUT= -DPROJECT_VERSION=
# -DKUNNAT_RELEASE_DATE= -P configure-page.cmake (at build time, after po4a has translated it).
configure_file(${IN} ${OUT} @ONLY)
