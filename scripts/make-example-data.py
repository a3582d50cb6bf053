#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the example data into examples/: the municipality files OHC0.DAT to OHC9.DAT and a log
of contacts, loki.txt, in the record layout the program reads (code page 437, CR LF line ends),
and the same contacts as loki.adi, an ADIF export as a modern logger writes it (UTF-8).
The output is the same on every run (fixed seed), so the committed files can be checked with
  scripts/make-example-data.py && git diff --exit-code examples/
"""

import datetime
import pathlib
import random

# Today's municipalities of each call district's region, in file order. The numbers the files
# give them (district digit and two digits) are an example numbering only.
DISTRICTS = {
    0: [  # Åland
        "Brändö", "Eckerö", "Finström", "Föglö", "Geta", "Hammarland", "Jomala", "Kumlinge",
        "Kökar", "Lemland", "Lumparland", "Mariehamn", "Saltvik", "Sottunga", "Sund", "Vårdö",
    ],
    1: [  # Southwest Finland, then Satakunta
        "Aura", "Kaarina", "Kemiönsaari", "Koski Tl", "Kustavi", "Laitila", "Lieto", "Loimaa",
        "Marttila", "Masku", "Mynämäki", "Naantali", "Nousiainen", "Oripää", "Paimio",
        "Parainen", "Pyhäranta", "Pöytyä", "Raisio", "Rusko", "Salo", "Sauvo", "Somero",
        "Taivassalo", "Turku", "Uusikaupunki", "Vehmaa",
        "Eura", "Eurajoki", "Harjavalta", "Huittinen", "Jämijärvi", "Kankaanpää", "Karvia",
        "Kokemäki", "Merikarvia", "Nakkila", "Pomarkku", "Pori", "Rauma", "Siikainen", "Säkylä",
        "Ulvila",
    ],
    2: [  # Uusimaa
        "Askola", "Espoo", "Hanko", "Helsinki", "Hyvinkää", "Inkoo", "Järvenpää", "Karkkila",
        "Kauniainen", "Kerava", "Kirkkonummi", "Lapinjärvi", "Lohja", "Loviisa", "Myrskylä",
        "Mäntsälä", "Nurmijärvi", "Pornainen", "Porvoo", "Pukkila", "Raasepori", "Sipoo",
        "Siuntio", "Tuusula", "Vantaa", "Vihti",
    ],
    3: [  # Kanta-Häme, Päijät-Häme, then Pirkanmaa
        "Forssa", "Hattula", "Hausjärvi", "Humppila", "Hämeenlinna", "Janakkala", "Jokioinen",
        "Loppi", "Riihimäki", "Tammela", "Ypäjä",
        "Asikkala", "Hartola", "Heinola", "Hollola", "Iitti", "Kärkölä", "Lahti", "Orimattila",
        "Padasjoki", "Sysmä",
        "Akaa", "Hämeenkyrö", "Ikaalinen", "Juupajoki", "Kangasala", "Kihniö", "Kuhmoinen",
        "Lempäälä", "Mänttä-Vilppula", "Nokia", "Orivesi", "Parkano", "Pirkkala", "Punkalaidun",
        "Pälkäne", "Ruovesi", "Sastamala", "Tampere", "Urjala", "Valkeakoski", "Vesilahti",
        "Virrat", "Ylöjärvi",
    ],
    4: [  # South Savo, then Central Finland
        "Enonkoski", "Hirvensalmi", "Juva", "Kangasniemi", "Mikkeli", "Mäntyharju", "Pertunmaa",
        "Pieksämäki", "Puumala", "Rantasalmi", "Savonlinna", "Sulkava",
        "Hankasalmi", "Joutsa", "Jyväskylä", "Jämsä", "Kannonkoski", "Karstula", "Keuruu",
        "Kinnula", "Kivijärvi", "Konnevesi", "Kyyjärvi", "Laukaa", "Luhanka", "Multia",
        "Muurame", "Petäjävesi", "Pihtipudas", "Saarijärvi", "Toivakka", "Uurainen",
        "Viitasaari", "Äänekoski",
    ],
    5: [  # Kymenlaakso, then South Karelia
        "Hamina", "Kotka", "Kouvola", "Miehikkälä", "Pyhtää", "Virolahti",
        "Imatra", "Lappeenranta", "Lemi", "Luumäki", "Parikkala", "Rautjärvi", "Ruokolahti",
        "Savitaipale", "Taipalsaari",
    ],
    6: [  # South Ostrobothnia, Ostrobothnia, then Central Ostrobothnia
        "Alajärvi", "Alavus", "Evijärvi", "Ilmajoki", "Isojoki", "Isokyrö", "Karijoki",
        "Kauhajoki", "Kauhava", "Kuortane", "Kurikka", "Lappajärvi", "Lapua", "Seinäjoki",
        "Soini", "Teuva", "Vimpeli", "Ähtäri",
        "Kaskinen", "Korsnäs", "Kristiinankaupunki", "Kruunupyy", "Laihia", "Luoto", "Maalahti",
        "Mustasaari", "Närpiö", "Pedersöre", "Pietarsaari", "Uusikaarlepyy", "Vaasa", "Vöyri",
        "Halsua", "Kannus", "Kaustinen", "Kokkola", "Lestijärvi", "Perho", "Toholampi",
        "Veteli",
    ],
    7: [  # North Savo, then North Karelia
        "Iisalmi", "Joroinen", "Kaavi", "Keitele", "Kiuruvesi", "Kuopio", "Lapinlahti",
        "Leppävirta", "Pielavesi", "Rautalampi", "Rautavaara", "Siilinjärvi", "Sonkajärvi",
        "Suonenjoki", "Tervo", "Tuusniemi", "Varkaus", "Vesanto", "Vieremä",
        "Heinävesi", "Ilomantsi", "Joensuu", "Juuka", "Kitee", "Kontiolahti", "Lieksa",
        "Liperi", "Nurmes", "Outokumpu", "Polvijärvi", "Rääkkylä", "Tohmajärvi",
    ],
    8: [  # North Ostrobothnia, then Kainuu
        "Alavieska", "Haapajärvi", "Haapavesi", "Hailuoto", "Ii", "Kalajoki", "Kempele",
        "Kuusamo", "Kärsämäki", "Liminka", "Lumijoki", "Merijärvi", "Muhos", "Nivala",
        "Oulainen", "Oulu", "Pudasjärvi", "Pyhäjoki", "Pyhäjärvi", "Pyhäntä", "Raahe",
        "Reisjärvi", "Sievi", "Siikajoki", "Siikalatva", "Taivalkoski", "Tyrnävä", "Utajärvi",
        "Vaala", "Ylivieska",
        "Hyrynsalmi", "Kajaani", "Kuhmo", "Paltamo", "Puolanka", "Ristijärvi", "Sotkamo",
        "Suomussalmi",
    ],
    9: [  # Lapland
        "Enontekiö", "Inari", "Kemi", "Kemijärvi", "Keminmaa", "Kittilä", "Kolari", "Muonio",
        "Pelkosenniemi", "Pello", "Posio", "Ranua", "Rovaniemi", "Salla", "Savukoski", "Simo",
        "Sodankylä", "Tervola", "Tornio", "Utsjoki", "Ylitornio",
    ],
}

# Share of each district's municipalities worked in the example log, and how busy it is.
WORKED_SHARE = {0: 0.6, 1: 0.7, 2: 0.9, 3: 0.75, 4: 0.6, 5: 1.0, 6: 0.8, 7: 0.5, 8: 0.45, 9: 0.3}
CONTACTS = {0: 20, 1: 60, 2: 55, 3: 60, 4: 40, 5: 30, 6: 60, 7: 30, 8: 30, 9: 15}

BANDS = [("3.5", 6), ("  7", 3), (" 14", 1), ("144", 1)]
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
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


def encode(text):
    return text.encode("cp437")


def entries(digit):
    return [f"{digit}{n:02d}{name}" for n, name in enumerate(DISTRICTS[digit], start=1)]


def write_lines(path, lines):
    path.write_bytes(b"".join(encode(line) + b"\r\n" for line in lines))


def call_sign(rng, digit):
    suffix = "".join(rng.choice(LETTERS) for _ in range(rng.choice((2, 3, 3))))
    call = f"OH{digit}{suffix}"
    # Now and then a station away from home signs with the district it works from.
    if rng.random() < 0.1:
        call = f"OH{rng.choice([d for d in range(10) if d != digit])}{suffix}/{digit}"
    return call


def contact(rng, when, digit, note):
    band = rng.choices([b for b, _ in BANDS], weights=[w for _, w in BANDS])[0]
    mode = "FM  " if band == "144" else rng.choice(["SSB ", "SSB ", "CW  "])
    report = "599" if mode == "CW  " else "59 "
    sent, received = report, report if rng.random() < 0.8 else report.replace("9", "7", 1)
    return dict(when=when, call=call_sign(rng, digit), sent=sent, received=received, band=band,
                mode=mode, note=note)


def digital_contact(rng, when, digit, note):
    mode = rng.choice(["FT8 ", "FT8 ", "FT4 "])
    sent, received = (f"{rng.randrange(-20, 10):+03d}" for _ in range(2))
    return dict(when=when, call=call_sign(rng, digit), sent=sent, received=received,
                band=rng.choice(DIGITAL_BANDS), mode=mode, note=note)


def old_line(c):
    return (c["when"].strftime("%d%m%y%H%M") + f"{c['call']:<10}" + " " + c["sent"] + c["received"]
            + c["band"] + c["mode"] + " " + c["note"]).rstrip()


def adif_field(name, value, kind=""):
    data = value.encode("utf-8")
    return f"<{name}:{len(data)}{':' + kind if kind else ''}>".encode("ascii") + data


def adif_record(rng, c):
    """One contact as a logger exports it: field names in mixed letter case, the band as a
    frequency, a band name or both, FT4 as a submode, the number in NOTES, UTF-8 names."""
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
    if c["note"]:
        fields.append(adif_field(case("notes"), c["note"]))
        if c["note"][:1].isdigit():
            fields.append(adif_field(case("qth"), c["note"][4:]))
    if rng.random() < 0.2:
        fields.append(adif_field(case("comment"), "tnx QSO"))
    return b" ".join(fields) + b" <eor>\r\n"


def write_adif(path, contacts):
    rng = random.Random(2023)
    header = (b"Example log exported for kunnat\r\n"
              + adif_field("ADIF_VER", "3.1.4") + b"\r\n"
              + adif_field("PROGRAMID", "make-example-data") + b"\r\n"
              + adif_field("PROGRAMVERSION", "1.0") + b"\r\n<EOH>\r\n")
    path.write_bytes(header + b"".join(adif_record(rng, c) for c in contacts))


def log_contacts(rng):
    contacts = []
    for digit, count in CONTACTS.items():
        names = entries(digit)
        worked = rng.sample(names, max(1, round(len(names) * WORKED_SHARE[digit])))
        for i in range(count):
            # Every worked municipality at least once, then some of them again.
            entry = worked[i] if i < len(worked) else rng.choice(worked)
            contacts.append((digit, entry[:3] + " " + entry[3:]))
    # Contacts that carry no municipality number in the NOTE column.
    for _ in range(25):
        contacts.append((rng.randrange(10), rng.choice(["", "QSL via buro", "sked", "portable"])))
    rng.shuffle(contacts)

    when = datetime.datetime(1991, 3, 2, 8, 0)
    log = []
    for digit, note in contacts:
        when += datetime.timedelta(minutes=rng.choice((3, 7, 12, 25, 40, 180, 900)))
        log.append(contact(rng, when, digit, note))

    # Years later the same station works the digital modes, and logs the numbers the same way.
    rng = random.Random(2023)
    when = datetime.datetime(2023, 5, 6, 17, 0)
    for _ in range(40):
        digit = rng.randrange(10)
        entry = rng.choice(entries(digit))
        when += datetime.timedelta(minutes=rng.choice((1, 2, 5, 30, 600)))
        log.append(digital_contact(rng, when, digit, entry[:3] + " " + entry[3:]))
    return log


def main():
    examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
    examples.mkdir(exist_ok=True)
    for digit in DISTRICTS:
        write_lines(examples / f"OHC{digit}.DAT", entries(digit) + ["*"])
    contacts = log_contacts(random.Random(1992))
    write_lines(examples / "loki.txt", [old_line(c) for c in contacts])
    write_adif(examples / "loki.adi", contacts)


if __name__ == "__main__":
    main()
