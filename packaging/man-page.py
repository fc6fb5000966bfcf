#!/usr/bin/env python3
"""Writes the program's man page (section 6) from its --help and --version.

    python3 packaging/man-page.py OUT.6 [EMULATOR...] PROGRAM

PROGRAM (run through EMULATOR in a cross build) prints both.

The options are the help text as the program prints it, so the page says
what the program's --help says; the sections around them tell where the game
keeps its files.
"""

import subprocess
import sys


def roff(text):
    """Text as roff shows it literally: backslashes, minus signs, and
    lines that would start a request."""
    out = []
    for line in text.splitlines():
        line = line.replace("\\", "\\e").replace("-", "\\-")
        if line.startswith((".", "'")):
            line = "\\&" + line
        out.append(line)
    return "\n".join(out)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: man-page.py OUT.6 [EMULATOR...] PROGRAM")
    out_path, program = sys.argv[1], sys.argv[2:]

    def run(flag):
        return subprocess.run(program + [flag], check=True, capture_output=True, text=True).stdout

    lines = run("--help").rstrip("\n").splitlines()
    version = run("--version").strip()
    # The first line is the one-line description, then a blank line, then
    # the command lines with their options.
    summary = lines[0].split(": ", 1)[-1].rstrip(".")
    usage = "\n".join(lines[2:] if len(lines) > 2 and not lines[1].strip() else lines[1:])
    number = version.split()[1] if len(version.split()) > 1 else version
    page = f""".TH SNIP\\-SALON 6 "" "snip\\-salon {roff(number)}" "Games"
.SH NAME
snip\\-salon \\- {roff(summary)}
.SH SYNOPSIS
.B snip\\-salon
[\\fIoptions\\fR]
.br
.B snip\\-salon
\\fIcommand\\fR [\\fIoptions\\fR]
.SH DESCRIPTION
A casual one\\-finger haircut game. Drag the clipper over the customer's head
to cut the hair of the colour that blinks, and spare the other colour. The
mouse is the finger; Escape is the phone's back key; F11 or Alt+Enter switch
fullscreen on and off.
.SH OPTIONS
.nf
{roff(usage)}
.fi
.SH FILES
.TP
.I $XDG_DATA_HOME/snip\\-salon/
(else
.IR ~/.local/share/snip\\-salon/ ,
or the folder that
.B \\-\\-data\\-dir
names) the saved progress
.RI ( playerInfo.bin ),
the photos of the haircuts
.RI ( N.png )
and the log
.RI ( snip\\-salon.log ).
.TP
.I /usr/share/snip\\-salon/
the art, sounds and data, found relative to the program.
.SH ENVIRONMENT
.TP
.B SNIP_ASSETS
another folder of built art and data to play with.
.SH VERSION
{roff(version)}
"""
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
