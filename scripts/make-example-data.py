#!/usr/bin/env python3
"""Writes the example data into examples/: the municipality files OHC0.DAT to OHC9.DAT and a log
of contacts, loki.txt, in the record layout the program reads. Code page 437, CR LF line ends.
The output is the same on every run (fixed seed), so the committed files can be checked with
  scripts/make-example-data.py && git diff --exit-code examples/
"""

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
    return (when.strftime("%d%m%y%H%M") + f"{call_sign(rng, digit):<10}" + " " + sent + received
            + band + mode + " " + note)


def log_lines(rng):
    import datetime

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

    start = datetime.datetime(1991, 3, 2, 8, 0)
    when = start
    lines = []
    for digit, note in contacts:
        when += datetime.timedelta(minutes=rng.choice((3, 7, 12, 25, 40, 180, 900)))
        lines.append(contact(rng, when, digit, note).rstrip())
    return lines


def main():
    examples = pathlib.Path(__file__).resolve().parent.parent / "examples"
    examples.mkdir(exist_ok=True)
    for digit in DISTRICTS:
        write_lines(examples / f"OHC{digit}.DAT", entries(digit) + ["*"])
    write_lines(examples / "loki.txt", log_lines(random.Random(1992)))


if __name__ == "__main__":
    main()
