#!/usr/bin/env python3
"""Writes the grammar fuzzer's seeds: windows of real files, each file a few, the first byte
choosing the language as the fuzz target reads it.
    make_grammar_seeds.py SOURCES MODULES LANGUAGES OUT
SOURCES: lines "<language> <glob>"; MODULES: the npm packages' folder; LANGUAGES: a program that
prints the grammar languages in the target's order, comma-separated; OUT: the folder to fill
(emptied first)."""
import glob
import os
import shutil
import subprocess
import sys

FILES_PER_GLOB = 12
WINDOWS_PER_FILE = 3
WINDOW = 1500


def windows(data):
    """Up to WINDOWS_PER_FILE windows spread over the file, each from a line's start."""
    for i in range(WINDOWS_PER_FILE):
        start = len(data) * i // WINDOWS_PER_FILE
        if start:
            start = data.find(b'\n', start) + 1
            if start == 0:
                return
        window = data[start:start + WINDOW]
        if window.strip():
            yield window


def main(sources, modules, languages, out):
    order = subprocess.run([languages], check=True, capture_output=True, text=True).stdout.strip().split(',')
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    count = 0
    for line in open(sources, encoding='utf-8'):
        if not line.strip() or line.startswith('#'):
            continue
        language, pattern = line.split()
        pattern = pattern.replace('@modules/', modules.rstrip('/') + '/')
        for path in sorted(glob.glob(pattern))[:FILES_PER_GLOB]:
            data = open(path, 'rb').read()
            if b'\0' in data:
                continue
            for window in windows(data):
                with open(os.path.join(out, '%s-%04d' % (language, count)), 'wb') as seed:
                    seed.write(bytes([order.index(language)]) + window)
                count += 1
    print('%d seeds in %s' % (count, out))


if __name__ == '__main__':
    main(*sys.argv[1:])
