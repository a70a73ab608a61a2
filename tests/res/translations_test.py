"""Checks each catalogue of res/translations: every entry finished, none left over from texts
that are gone, none missing for a text of the sources (lupdate over them finds nothing new), and
each translation keeps its source text's placeholders, mnemonic and line structure.

Usage: translations_test.py LUPDATE SOURCE_LIST TS_DIR [LUPDATE_OPTION]..."""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%L?\d")
# A menu's mnemonic: "&File"; "&&" is a plain "&", "&nbsp;" no mnemonic either.
MNEMONIC = re.compile(r"&(?!&|nbsp;)\w")


def messages(path):
    # lupdate writes a carriage return as an element of its own.
    text = path.read_text(encoding="utf-8").replace('<byte value="xd"/>', "&#13;")
    for context in ET.fromstring(text).iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message.findtext("source"), message.find("translation")


def problems(path):
    found = []
    for context, source, translation in messages(path):
        where = f"{path.name}: {context}: {source!r}"
        kind = translation.get("type")
        if kind:
            found.append(f"{where}: {kind}")
            continue
        text = translation.text or ""
        if not text:
            found.append(f"{where}: empty translation")
        if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(source)):
            found.append(f"{where}: placeholders differ in {text!r}")
        if source.endswith("\n") != text.endswith("\n"):
            found.append(f"{where}: the final line break differs in {text!r}")
        if "\n" in source.rstrip("\n") and "\n\n" not in source and source.count("\n") == 1 \
                and text.count("\n") != 1:
            found.append(f"{where}: not one prompt and one tooltip: {text!r}")
        if bool(MNEMONIC.search(source)) != bool(MNEMONIC.search(text)):
            found.append(f"{where}: the mnemonic differs in {text!r}")
    return found


def main():
    lupdate, source_list, ts_dir, *options = sys.argv[1:]
    catalogues = sorted(pathlib.Path(ts_dir).glob("*.ts"))
    if not catalogues:
        sys.exit(f"FAIL: no catalogue in {ts_dir}")
    found = []
    for catalogue in catalogues:
        found += problems(catalogue)
        # A text added to the sources arrives unfinished, one taken away as vanished.
        with tempfile.TemporaryDirectory() as work:
            copy = pathlib.Path(work) / catalogue.name
            shutil.copy(catalogue, copy)
            subprocess.run([lupdate, *options, "@" + source_list, "-ts", str(copy)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            found += [f"after lupdate (run the update_translations target): {problem}"
                      for problem in problems(copy) if problem not in found]
    if found:
        print("\n".join(found))
        sys.exit(f"FAIL: {len(found)} problem(s) in the catalogues")


if __name__ == "__main__":
    main()
