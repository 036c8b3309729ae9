#!/usr/bin/env python3
"""The licence notices of the built-in pictures, made from their CREDITS.

    licences.py text CREDITS [SAVER_CREDITS] OUT   LIZENZEN.txt, shipped beside the programs (Windows-1252, CRLF)
    licences.py html CREDITS [SAVER_CREDITS] OUT   the help page "Bildnachweis und Lizenzen" of 840D.chm

CREDITS holds the month pictures ("month: NN" blocks), SAVER_CREDITS the
screen saver's two built-in pictures ("picture: NN" blocks).

Each month has one line naming its picture and its preview with title, author,
licence and source package. A licence this script does not know stops it, so
that a new picture cannot ship without its notice. The text file ends with the
GNU GPL version 2 (from Debian's common licences) when a picture is under it.
"""
import html
import os
import sys

MONTHS = ["Januar", "Februar", "M\u00e4rz", "April", "Mai", "Juni", "Juli", "August", "September",
          "Oktober", "November", "Dezember"]

# Licence id of CREDITS: German name and where its text is.
LICENCES = {
    "CC-BY-4.0": ("Creative Commons Namensnennung 4.0 International",
                  "https://creativecommons.org/licenses/by/4.0/legalcode.de"),
    "CC-BY-SA-3.0": ("Creative Commons Namensnennung - Weitergabe unter gleichen Bedingungen 3.0 Unported",
                     "https://creativecommons.org/licenses/by-sa/3.0/legalcode"),
    "CC-BY-SA-4.0": ("Creative Commons Namensnennung - Weitergabe unter gleichen Bedingungen 4.0 International",
                     "https://creativecommons.org/licenses/by-sa/4.0/legalcode.de"),
    "CC0-1.0": ("Creative Commons CC0 1.0 Universell (ohne Vorbehalt von Rechten)",
                "https://creativecommons.org/publicdomain/zero/1.0/legalcode.de"),
    "GPL-2+": ("GNU General Public License, Version 2 oder (nach Wahl) jede sp\u00e4tere Version",
               "https://www.gnu.org/licenses/old-licenses/gpl-2.0.html"),
}
GPL_TEXT = "/usr/share/common-licenses/GPL-2"

INTRO = ("Die zw\u00f6lf Monatsbilder von vesko (Ressourcen C01X bis C12X) und ihre Vorschaubilder sind "
         "verkleinerte und mittig beschnittene Fassungen von Fotografien aus Debian-Paketen mit "
         "Hintergrundbildern. Sie stehen unter den Lizenzen ihrer Urheber. Die Dateinamen sind die der "
         "Bilder im Quelltext des Programms.")


def read_credits(path, block="month", numbers=range(1, 13)):
    entries, entry = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\r\n").partition(": ")
            if not sep or " " in key:
                continue
            if key == block:
                entry = entries.setdefault(int(value), {})
            elif entry is not None:
                entry[key] = value
    for number in numbers:
        entry = entries.get(number)
        if entry is None:
            sys.exit(f"licences.py: no credits for {block} {number}")
        for key in ("title", "author", "licence", "package", "file"):
            if not entry.get(key):
                sys.exit(f"licences.py: {block} {number} has no {key}")
        if entry["licence"] not in LICENCES:
            sys.exit(f"licences.py: {block} {number}: unknown licence {entry['licence']}")
    return entries


SAVER_INTRO = ("Die zwei eingebauten Bilder des Bildschirmschoners veskosaver (Ressourcen JPG_01_00 und "
               "JPG_02_00) sind verkleinerte und mittig beschnittene Fassungen (1920 x 1200) von Fotografien aus "
               "einem Debian-Paket mit Hintergrundbildern, als JPEG-2000-Daten gespeichert.")


def saver_line(number, e):
    return (f"jpg_{number:02d}_00.j2k (Bildschirmschoner, JPG_{number:02d}_00): \"{e['title']}\" von {e['author']}, "
            f"Lizenz {e['licence']}, aus dem Debian-Paket {e['package']} ({e['file']})")


def picture_line(month, e):
    return (f"c{month:02d}x.jpg und p{month:02d}x.jpg ({MONTHS[month - 1]}): \"{e['title']}\" von {e['author']}, "
            f"Lizenz {e['licence']}, aus dem Debian-Paket {e['package']} ({e['file']})")


def gpl_months(entries):
    return [m for m in sorted(entries) if entries[m]["licence"].startswith("GPL")]


def gpl_saver(saver):
    return [n for n in sorted(saver) if saver[n]["licence"].startswith("GPL")]


def gpl_notice(entries, saver):
    months = gpl_months(entries)
    packages = sorted({entries[m]["package"] for m in months} | {saver[n]["package"] for n in gpl_saver(saver)})
    names = [MONTHS[m - 1] for m in months] + [f"Bildschirmschoner {n}" for n in gpl_saver(saver)]
    return ("Die Bilder unter GPL-2+ (" + ", ".join(names) + ") sind freie Software: "
            "Sie k\u00f6nnen sie unter den Bedingungen der GNU General Public License, wie von der Free "
            "Software Foundation ver\u00f6ffentlicht, weitergeben und/oder ver\u00e4ndern, entweder gem\u00e4\u00df "
            "Version 2 der Lizenz oder (nach Ihrer Wahl) jeder sp\u00e4teren Version. Sie werden OHNE JEDE "
            "GEW\u00c4HRLEISTUNG bereitgestellt, sogar ohne die implizite Gew\u00e4hrleistung der MARKTF\u00c4HIGKEIT "
            "oder der EIGNUNG F\u00dcR EINEN BESTIMMTEN ZWECK. Die Originalbilder, aus denen sie gemacht sind, "
            "enth\u00e4lt das Debian-Quellpaket " + ", ".join(packages) + ".")


def used_licences(entries, saver):
    return [lid for lid in LICENCES if any(e["licence"] == lid for e in list(entries.values()) + list(saver.values()))]


def text(entries, saver):
    lines = ["vesko: Bildnachweis und Lizenzen der Monatsbilder", "", INTRO, ""]
    lines += [picture_line(m, entries[m]) for m in sorted(entries)]
    if saver:
        lines += ["", SAVER_INTRO, ""]
        lines += [saver_line(n, saver[n]) for n in sorted(saver)]
    lines += ["", "Lizenzen:"]
    lines += [f"{lid}: {LICENCES[lid][0]}, {LICENCES[lid][1]}" for lid in used_licences(entries, saver)]
    if gpl_months(entries) or gpl_saver(saver):
        lines += ["", gpl_notice(entries, saver), "Der Wortlaut der GPL Version 2 folgt am Ende dieser Datei.", "",
                  "-" * 70, ""]
        with open(GPL_TEXT, encoding="utf-8") as f:
            lines += f.read().rstrip("\n").split("\n")
    return "\r\n".join(lines) + "\r\n"


def esc(text):
    return html.escape(text, quote=False)


def page(entries, saver):
    lines = [
        '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">',
        "<html>",
        "<head>",
        '<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1">',
        "<title>Bildnachweis und Lizenzen</title>",
        "</head>",
        "<body>",
        "<h1>Bildnachweis und Lizenzen</h1>",
        f"<p>{esc(INTRO)}</p>",
        "<ul>",
    ]
    lines += [f"<li>{esc(picture_line(m, entries[m]))}</li>" for m in sorted(entries)]
    lines.append("</ul>")
    if saver:
        lines += [f"<p>{esc(SAVER_INTRO)}</p>", "<ul>"]
        lines += [f"<li>{esc(saver_line(n, saver[n]))}</li>" for n in sorted(saver)]
        lines.append("</ul>")
    lines += ["<h2>Lizenzen</h2>", "<ul>"]
    lines += [f'<li>{esc(lid)}: <a href="{LICENCES[lid][1]}">{esc(LICENCES[lid][0])}</a></li>'
              for lid in used_licences(entries, saver)]
    lines.append("</ul>")
    if gpl_months(entries) or gpl_saver(saver):
        lines.append(f"<p>{esc(gpl_notice(entries, saver))} Den Wortlaut der GPL Version 2 enth\u00e4lt die Datei "
                     "LIZENZEN.txt neben dem Programm.</p>")
    lines += ['<p><a href="index.html">Zur\u00fcck zur \u00dcbersicht</a></p>', "</body>", "</html>"]
    return "\r\n".join(lines) + "\r\n"


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in ("text", "html"):
        sys.exit(__doc__)
    entries = read_credits(sys.argv[2])
    saver = read_credits(sys.argv[3], "picture", range(1, 3)) if len(sys.argv) == 5 else {}
    if sys.argv[1] == "text":
        data = text(entries, saver).encode("cp1252")
    else:
        data = page(entries, saver).encode("ascii", "xmlcharrefreplace")
    out = sys.argv[-1]
    with open(out + ".tmp", "wb") as f:
        f.write(data)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
