#!/usr/bin/env python3
"""The options a manual page describes are exactly those the program's --help names.

Usage: man_options_test.py PROGRAM PAGE.scd

Every long option that --help mentions counts; on the page, those of the terms of its OPTIONS
section (the lines that start with "*-").
"""
import os
import re
import subprocess
import sys

LONG_OPTION = re.compile(r"(?<![\w-])--[a-z0-9][a-z0-9-]*")


def help_options(program):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    output = subprocess.run([program, "--help"], env=env, capture_output=True, text=True,
                            check=True, timeout=30).stdout
    return set(LONG_OPTION.findall(output))


def page_options(page):
    options, in_options = set(), False
    with open(page, encoding="utf-8") as source:
        for line in source:
            if line.startswith("# "):
                in_options = line.strip() == "# OPTIONS"
            elif in_options and line.startswith("*-"):
                options.update(LONG_OPTION.findall(line))
    return options


def main():
    program, page = sys.argv[1:3]
    in_help, on_page = help_options(program), page_options(page)
    if not in_help:
        sys.exit(f"no options found in {program} --help")
    if in_help != on_page:
        for option in sorted(in_help - on_page):
            print(f"{os.path.basename(page)}: {option} is in --help but not on the page")
        for option in sorted(on_page - in_help):
            print(f"{os.path.basename(page)}: {option} is on the page but not in --help")
        sys.exit(1)
    print(f"{os.path.basename(page)}: {' '.join(sorted(on_page))}")


if __name__ == "__main__":
    main()
