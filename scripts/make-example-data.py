#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the example data into examples/: the municipality files OHC0.DAT to OHC9.DAT from the
ADIF standard's table of Finnish municipality numbers (data/), a log of made-up contacts,
loki.txt, in the record layout the program reads (code page 437, CR LF line ends), and the same
contacts as loki.adi, an ADIF export as today's loggers write it (UTF-8).
The output is the same on every run (fixed seed), so the committed files can be checked with
  scripts/make-example-data.py && git diff --exit-code examples/
"""

import csv
import datetime
import pathlib
import random
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "data" / "municipalities-adif-3.1.6.tsv"
# What the program's municipality table holds at most.
TABLE_SLOTS = 120
# The DXCC entities whose STATE is a municipality number.
FINLAND, ALAND = "224", "5"

# Share of each district's municipalities worked in the example log, and how busy it is.
WORKED_SHARE = {0: 0.6, 1: 0.7, 2: 0.9, 3: 0.75, 4: 0.6, 5: 1.0, 6: 0.8, 7: 0.5, 8: 0.45, 9: 0.3}
CONTACTS = {0: 20, 1: 90, 2: 45, 3: 60, 4: 30, 5: 30, 6: 90, 7: 40, 8: 45, 9: 15}

BANDS = [("3.5", 6), ("  7", 3), (" 14", 1), ("144", 1)]
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
# The prefixes of Finland and Åland, mostly OH.
PREFIXES = [("OH", 17), ("OG", 1), ("OF", 1), ("OI", 1)]
# The old layout's band label, and how an ADIF export gives that band: a frequency in MHz and the
# band's name.
ADIF_BANDS = {
    "3.5": ("3.512", "80m"), "  7": ("7.045", "40m"), " 10": ("10.136", "30m"),
    " 14": ("14.074", "20m"), " 18": ("18.100", "17m"), " 21": ("21.074", "15m"),
    " 28": ("28.074", "10m"), " 50": ("50.313", "6m"), "144": ("145.500", "2m"),
}
# Digital contacts of later years, appended to the log; FT4 is a submode of MFSK in ADIF.
DIGITAL_BANDS = [" 10", " 14", " 18", " 21", " 28", " 50", "  7"]
FIRST_NAMES = ["Jyrki", "Päivi", "Örjan", "Åsa", "Seppo", "Mikko", "Elsa", "Jörgen", "Tiina"]
# Contacts with other countries whose STATE is three digits as well (or a code of their own), so
# that only the DXCC entity tells them from a Finnish municipality: call, DXCC, STATE. Market Reef
# (OJ0) is an entity of its own. No DXCC at all: only the call tells.
FOREIGN = [
    ("OZ1ABC", "221", "015"), ("OZ5KM", "221", "101"), ("OZ7XE", "221", "657"),
    ("OJ0B", "167", "015"), ("SM5DXR", "284", "AB"), ("ES1QV", "52", "012"),
    ("OZ2RH", "", "015"), ("OJ0JR", "", "004"), ("LA3BO", "", "620"),
]


def encode(text):
    """Code page 437 bytes of text; a character the code page lacks stops the script."""
    try:
        return text.encode("cp437")
    except UnicodeEncodeError as error:
        sys.exit(f"make-example-data: {text!r}: {text[error.start]!r} has no code page 437 byte")


def read_districts():
    """The valid municipalities of each call district, in code order: a list of (code, name)."""
    districts = {digit: [] for digit in range(10)}
    with TABLE.open(encoding="utf-8", newline="") as table:
        for row in csv.DictReader(table, delimiter="\t"):
            code, name = row["code"], row["name"]
            if len(code) != 3 or not code.isdigit() or not name or "," in name:
                sys.exit(f"make-example-data: {TABLE.name}: bad row {row}")
            if row["deleted"] != "true":
                districts[int(code[0])].append((code, name))
    for digit, rows in districts.items():
        rows.sort()
        if len(rows) >= TABLE_SLOTS:
            sys.exit(f"make-example-data: district {digit} has {len(rows)} municipalities")
        for _, name in rows:
            encode(name)
    return districts


def write_lines(path, lines):
    path.write_bytes(b"".join(encode(line) + b"\r\n" for line in lines))


def call_sign(rng, digit):
    prefix = rng.choices([p for p, _ in PREFIXES], weights=[w for _, w in PREFIXES])[0]
    suffix = "".join(rng.choice(LETTERS) for _ in range(rng.choice((2, 3, 3))))
    call = f"{prefix}{digit}{suffix}"
    # Now and then a station away from home signs with the district it works from.
    if rng.random() < 0.1:
        call = f"{prefix}{rng.choice([d for d in range(10) if d != digit])}{suffix}/{digit}"
    return call


def contact(rng, when, digit, place):
    band = rng.choices([b for b, _ in BANDS], weights=[w for _, w in BANDS])[0]
    mode = "FM  " if band == "144" else rng.choice(["SSB ", "SSB ", "CW  "])
    report = "599" if mode == "CW  " else "59 "
    sent, received = report, report if rng.random() < 0.8 else report.replace("9", "7", 1)
    return dict(when=when, call=call_sign(rng, digit), sent=sent, received=received, band=band,
                mode=mode, place=place)


def digital_contact(rng, when, digit, place):
    mode = rng.choice(["FT8 ", "FT8 ", "FT4 "])
    sent, received = (f"{rng.randrange(-20, 10):+03d}" for _ in range(2))
    return dict(when=when, call=call_sign(rng, digit), sent=sent, received=received,
                band=rng.choice(DIGITAL_BANDS), mode=mode, place=place)


def foreign_contact(rng, when, station):
    call, dxcc, state = station
    return dict(when=when, call=call, sent="59 ", received="59 ", band=" 14", mode="SSB ",
                place=None, note="", dxcc=dxcc, state=state)


def note_of(c):
    """The old log's NOTE column: the municipality number and name, or the text logged."""
    if c["place"]:
        code, name = c["place"]
        return f"{code} {name}"
    return c["note"]


def old_line(c):
    return (c["when"].strftime("%d%m%y%H%M") + f"{c['call']:<10}" + " " + c["sent"] + c["received"]
            + c["band"] + c["mode"] + " " + note_of(c)).rstrip()


def adif_field(name, value, kind=""):
    data = value.encode("utf-8")
    return f"<{name}:{len(data)}{':' + kind if kind else ''}>".encode("ascii") + data


def number_fields(rng, case, c):
    """Where a record carries its municipality: STATE with the DXCC entity as today's loggers
    write it, STATE with no DXCC (the call tells), or the old way, the number first in NOTES."""
    if "dxcc" in c:
        fields = [adif_field(case("dxcc"), c["dxcc"])] if c["dxcc"] else []
        return fields + [adif_field(case("state"), c["state"])]
    if not c["place"]:
        return [adif_field(case("notes"), c["note"])] if c["note"] else []
    code, name = c["place"]
    dxcc = ALAND if code[0] == "0" else FINLAND
    how = rng.choices(["state", "no dxcc", "notes"], weights=[14, 2, 4])[0]
    if how == "notes":
        fields = [adif_field(case("notes"), f"{code} {name}")]
        if rng.random() < 0.5:
            fields.insert(0, adif_field(case("dxcc"), dxcc))
        return fields
    fields = [adif_field(case("state"), code), adif_field(case("qth"), name)]
    if how == "state":
        fields.insert(0, adif_field(case("dxcc"), dxcc))
    return fields


def confirmation_fields(rng, case):
    """What came back of a contact, as a logger tracks it for awards: a card (QSL_RCVD), LoTW or
    eQSL, each Y, V (verified) or N, or nothing at all. A generator of its own, so that the rest
    of the log stays as it was."""
    fields = []
    for name, share in (("qsl_rcvd", 0.3), ("lotw_qsl_rcvd", 0.3), ("eqsl_qsl_rcvd", 0.15)):
        roll = rng.random()
        if roll < share:
            fields.append(adif_field(case(name), rng.choice(["Y", "Y", "V"])))
        elif roll < share + 0.2:
            fields.append(adif_field(case(name), "N"))
    return fields


def adif_record(rng, c, confirmations):
    """One contact as a logger exports it: field names in mixed letter case, the band as a
    frequency, a band name or both, FT4 as a submode, UTF-8 names, and what confirmed it."""
    freq, band = ADIF_BANDS[c["band"]]
    mode = c["mode"].strip()
    case = rng.choice([str.upper, str.lower, str.title])
    fields = [
        adif_field(case("qso_date"), c["when"].strftime("%Y%m%d"), rng.choice(["", "D"])),
        adif_field(case("time_on"), c["when"].strftime(rng.choice(["%H%M", "%H%M%S"]))),
        adif_field(case("call"), c["call"]),
    ]
    how = rng.choice(["freq", "band", "both"])
    if how in ("freq", "both"):
        fields.append(adif_field(case("freq"), freq, rng.choice(["", "N"])))
    if how in ("band", "both"):
        fields.append(adif_field(case("band"), rng.choice([band, band.upper()])))
    if mode == "FT4":
        fields += [adif_field(case("mode"), "MFSK"), adif_field(case("submode"), "FT4")]
    else:
        fields.append(adif_field(case("mode"), mode))
    fields += [
        adif_field(case("rst_sent"), c["sent"].strip()),
        adif_field(case("rst_rcvd"), c["received"].strip()),
        adif_field(case("name"), rng.choice(FIRST_NAMES)),
    ]
    fields += number_fields(rng, case, c)
    if rng.random() < 0.2:
        fields.append(adif_field(case("comment"), "tnx QSO"))
    fields += confirmation_fields(confirmations, case)
    return b" ".join(fields) + b" <eor>\r\n"


def write_adif(path, contacts):
    rng = random.Random(2023)
    header = (b"Example log exported for kunnat\r\n"
              + adif_field("ADIF_VER", "3.1.6") + b"\r\n"
              + adif_field("PROGRAMID", "make-example-data") + b"\r\n"
              + adif_field("PROGRAMVERSION", "2.0") + b"\r\n<EOH>\r\n")
    confirmations = random.Random(19)
    path.write_bytes(header + b"".join(adif_record(rng, c, confirmations) for c in contacts))


def log_contacts(rng, districts):
    contacts = []
    for digit, count in CONTACTS.items():
        places = districts[digit]
        worked = rng.sample(places, max(1, round(len(places) * WORKED_SHARE[digit])))
        for i in range(count):
            # Every worked municipality at least once, then some of them again.
            contacts.append((digit, worked[i] if i < len(worked) else rng.choice(worked), ""))
    # Contacts that carry no municipality number.
    for _ in range(25):
        contacts.append((rng.randrange(10), None,
                         rng.choice(["", "QSL via buro", "sked", "portable"])))
    contacts += [(None, station, "") for station in FOREIGN]
    rng.shuffle(contacts)

    when = datetime.datetime(1991, 3, 2, 8, 0)
    log = []
    for digit, place, note in contacts:
        when += datetime.timedelta(minutes=rng.choice((3, 7, 12, 25, 40, 180, 900)))
        if digit is None:
            log.append(foreign_contact(rng, when, place))
        else:
            log.append(dict(contact(rng, when, digit, place), note=note))

    # Years later the same station works the digital modes, and logs the numbers the same way.
    rng = random.Random(2023)
    when = datetime.datetime(2023, 5, 6, 17, 0)
    for _ in range(40):
        digit = rng.randrange(10)
        when += datetime.timedelta(minutes=rng.choice((1, 2, 5, 30, 600)))
        log.append(digital_contact(rng, when, digit, rng.choice(districts[digit])))
    return log


def main():
    examples = ROOT / "examples"
    examples.mkdir(exist_ok=True)
    districts = read_districts()
    for digit, rows in districts.items():
        write_lines(examples / f"OHC{digit}.DAT", [code + name for code, name in rows] + ["*"])
    contacts = log_contacts(random.Random(1992), districts)
    write_lines(examples / "loki.txt", [old_line(c) for c in contacts])
    write_adif(examples / "loki.adi", contacts)


if __name__ == "__main__":
    main()
