#!/usr/bin/env python3
"""Draws the example sheet of the import's help window (src/resources/
import_example.png) from the flat ODS source beside this script: LibreOffice
(Debian's libreoffice-calc-nogui) prints it with its grid and row and column
headers, and pdftoppm (poppler-utils) turns the top of the page into the
picture. Run it again after changing the source; the program only carries
the picture."""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "..", "..", "src", "resources", "import_example.png")

soffice = shutil.which("soffice") or shutil.which("libreoffice")
if not soffice or not shutil.which("pdftoppm"):
    sys.exit("LibreOffice (soffice) and pdftoppm are needed to draw the picture")
with tempfile.TemporaryDirectory() as work:
    subprocess.run([soffice, f"-env:UserInstallation=file://{work}/profile", "--headless", "--convert-to", "pdf",
                    "--outdir", work, os.path.join(HERE, "import_example.fods")], check=True)
    subprocess.run(["pdftoppm", "-png", "-r", "110", "-singlefile", "-x", "0", "-y", "0", "-W", "830", "-H", "200",
                    os.path.join(work, "import_example.pdf"), os.path.join(work, "picture")], check=True)
    shutil.copyfile(os.path.join(work, "picture.png"), TARGET)
