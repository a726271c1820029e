#!/usr/bin/env python3
"""Writes the compressed manual pages of the package.

  make_manpage.py cli QINGHE_CLI VERSION DATE OUT   the page of qinghe-cli, made
                                                  from what "qinghe-cli help" prints
  make_manpage.py gzip IN OUT                     any file, compressed as Debian wants

Compressed without a time stamp or file name, so the same input gives the same bytes.
"""
import gzip
import re
import subprocess
import sys


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def cli_page(cli, version, date):
    help_text = subprocess.run([cli, "help"], check=True, capture_output=True,
                               text=True, encoding="utf-8").stdout
    commands = []
    for line in help_text.splitlines()[1:]:
        if not line.strip():
            continue
        # The usage and its explanation stand three or more blanks apart.
        parts = re.split(r"\s{3,}", line.strip(), maxsplit=1)
        commands.append((parts[0], parts[1] if len(parts) > 1 else ""))
    if not commands:
        sys.exit("make_manpage.py: qinghe-cli help listed no command")

    out = [
        f'.TH QINGHE\\-CLI 1 "{date}" "qinghe {version}" "User Commands"',
        ".SH NAME",
        "qinghe\\-cli \\- command\\-line companion of 青禾短信通单机版",
        ".SH SYNOPSIS",
        ".B qinghe\\-cli",
        ".I COMMAND",
        ".RI [ ARGUMENTS ]",
        ".SH DESCRIPTION",
        ".B qinghe\\-cli",
        "works on the same data file and with the same rules as the program",
        ".BR qinghe (1):",
        "it lists and exports contacts, sends SMS and e\\-mail, keeps the accounts,",
        "backs up the data file and talks to the SMS gateway.",
        "Texts are UTF\\-8 in and out.",
        "Unless \\fB\\-\\-datafile\\fR names another, the data file is",
        "\\fIzaveve.mdb\\fR in the program folder (see ENVIRONMENT).",
        ".SH COMMANDS",
    ]
    for usage, explanation in commands:
        out += [".TP", "\\fB" + roff(usage) + "\\fR"]
        if explanation:
            out.append(roff(explanation))
    out += [
        ".SH EXIT STATUS",
        ".TP", "0", "The work was done.",
        ".TP", "1", "The work failed; the reason is on standard error.",
        ".TP", "2", "Bad usage: an unknown command or option, or a missing value.",
        ".PP",
        "\\fBsms send\\fR has two more: 3 when the message was sent and charged but",
        "could not be recorded, 4 when its outcome is unknown.",
        ".SH ENVIRONMENT",
        ".TP", ".B QINGHE_HOME",
        "The program folder; without it \\fI~/.local/share/qinghe\\fR",
        "(\\fI$XDG_DATA_HOME/qinghe\\fR) for the installed program.",
        ".TP", ".B QINGHE_SYSTEM_DIR",
        "The folder of \\fISMS.ini\\fR, \\fIbusi.ini\\fR and \\fIsmzinidjb\\fR",
        "(\\fI~/.config/qinghe\\-system\\fR).",
        ".TP", ".BR QINGHE_GATEWAY_HOST \", \" QINGHE_GATEWAY_PORT",
        "The SMS gateway, where \\fB\\-\\-host\\fR and \\fB\\-\\-port\\fR do not name one.",
        ".SH SEE ALSO",
        ".BR qinghe (1)",
    ]
    return "\n".join(out) + "\n"


def write_gzip(path, data):
    with open(path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=raw, mtime=0) as packed:
            packed.write(data)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "cli":
        write_gzip(sys.argv[5], cli_page(sys.argv[2], sys.argv[3], sys.argv[4]).encode("utf-8"))
    elif len(sys.argv) == 4 and sys.argv[1] == "gzip":
        with open(sys.argv[2], "rb") as source:
            write_gzip(sys.argv[3], source.read())
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
