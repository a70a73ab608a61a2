#!/usr/bin/python3
"""How a fragment converts against the whole file it was cut from.

  fragments.py fetch              downloads the packages of manifest.tsv into the cache, unpacked
  fragments.py measure KINDS      cuts windows from the files, converts whole files and windows
                                  with KINDS (the fragment_kinds program), prints figures
  fragments.py show KINDS LANG    prints the windows of LANG that agree least, marked

Each window is 5 to 60 lines that neither start nor end inside a range the whole file's
conversion decorates across lines (a block comment, a long string). Its conversion alone is
compared byte by byte, white space aside, with the same bytes of the whole file's: the share of
bytes of the same kind (agreement), and the F1 of comments, strings and keywords, the whole
file's kinds taken as the truth; and the mean time of a window of 0.5 to 2 KB, its conversion
and the pipe to fragment_kinds and back (ms), and its conversion alone as fragment_kinds times
it (conv). Every cut is seeded: the same manifest gives the same windows.
"""
import argparse
import os
import random
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), 'guess'))
import guess  # noqa: E402  the manifest's form, the fetch and the file walk are the guesser's

MANIFEST = os.path.join(HERE, 'manifest.tsv')
FILES_PER_PACKAGE = 25
# A file gives a window for every WINDOW_LINES of its lines, at least 2 and at most 20.
WINDOW_LINES = 40
MIN_LINES, MAX_LINES = 5, 60
MAX_FILE = 512 * 1024
SPLITS = ('train', 'validation', 'test')
CLASSES = (('comment', 'c'), ('string', 's'), ('keyword', 'k'))
WHITE = b' \t\r\n\v\f'


def files(cache, rows, lang, split):
    """(package, text) of the files a split holds for a language, up to FILES_PER_PACKAGE of a
    package, the code files only: UTF-8, neither minified nor too short to cut from."""
    picked = []
    for row in rows:
        if row['lang'] != lang or row['split'] != split:
            continue
        texts = []
        for package, path in guess.files_of(cache, row, rows):
            data = guess.read_text(path)
            lines = data.split(b'\n')
            if len(data) <= MAX_FILE and guess.is_utf8(data) and len(lines) > MIN_LINES and \
                    sum(len(l) for l in lines) / len(lines) <= 200:
                texts.append((package, data))
        rng = random.Random(row['package'])
        picked += rng.sample(texts, min(len(texts), FILES_PER_PACKAGE))
    return picked


class Kinds:
    """One fragment_kinds process for a language."""

    def __init__(self, program, lang):
        self.process = subprocess.Popen([program, lang], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)

    def __call__(self, data):
        """The kinds of data's bytes and the seconds its conversion took."""
        self.process.stdin.write(b'%d\n' % len(data) + data)
        self.process.stdin.flush()
        kinds, nanoseconds = self.process.stdout.readline()[:-1].rsplit(b' ', 1)
        assert len(kinds) == len(data), 'fragment_kinds lost its place'
        return kinds, int(nanoseconds) / 1e9

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def line_starts(data):
    starts = [0]
    for i, c in enumerate(data):
        if c == 10:
            starts.append(i + 1)
    if starts[-1] != len(data):
        starts.append(len(data))
    return starts


def windows(data, kinds, rng):
    """(start, end) of windows of whole lines, none cut inside a decorated range: the byte at
    each end is no continuation of one."""
    starts = line_starts(data)
    count = min(max(len(starts) // WINDOW_LINES, 2), 20)
    clean = [i for i, s in enumerate(starts) if s == len(data) or not chr(kinds[s]).islower()]
    if len(starts) - 1 < MIN_LINES:
        return []
    out = set()
    for _ in range(count * 20):
        if len(out) == count:
            break
        first = rng.choice(clean)
        ends = [i for i in clean if first + MIN_LINES <= i <= first + MAX_LINES]
        if ends:
            last = rng.choice(ends)
            if data[starts[first]:starts[last]].strip():
                out.add((starts[first], starts[last]))
    return sorted(out)


class Score:
    def __init__(self):
        self.bytes = self.same = 0
        self.counts = {letter: [0, 0, 0] for _, letter in CLASSES}  # both, window only, whole only

    def add(self, data, whole, alone):
        for c, a, b in zip(data, whole, alone):
            if c in WHITE:
                continue
            a, b = chr(a).lower(), chr(b).lower()
            self.bytes += 1
            self.same += a == b
            for letter, count in self.counts.items():
                if a == letter or b == letter:
                    count[0 if a == b else 1 if b == letter else 2] += 1

    def agreement(self):
        return self.same / self.bytes if self.bytes else 1.0

    def f1(self, letter):
        both, alone, whole = self.counts[letter]
        return 2 * both / (2 * both + alone + whole) if both + alone + whole else 1.0


def cases(cache, rows, program, lang, split):
    """(package, data, whole file's kinds, window's kinds, seconds with the pipe, seconds of the
    conversion alone) of every window of the language's split."""
    kinds = Kinds(program, lang)
    out = []
    for package, data in files(cache, rows, lang, split):
        whole, _ = kinds(data)
        rng = random.Random(data[:4096])
        for start, end in windows(data, whole, rng):
            piece = data[start:end]
            started = time.perf_counter()
            alone, converted = kinds(piece)
            out.append((package, piece, whole[start:end], alone, time.perf_counter() - started, converted))
    kinds.close()
    return out


def mean_ms(seconds):
    return 1000 * sum(seconds) / len(seconds) if seconds else 0


def measure(cache, program, splits, only):
    rows = guess.read_manifest(MANIFEST)
    langs = [lang for lang in dict.fromkeys(row['lang'] for row in rows) if lang in (only or [lang])]
    for split in splits:
        print(f'{split}:')
        print(f'{"language":<12}{"windows":>8}{"bytes":>9}{"agree":>8}' +
              ''.join(f'{name:>9}' for name, _ in CLASSES) + f'{"ms":>8}{"conv":>8}')
        for lang in langs:
            score = Score()
            found = cases(cache, rows, program, lang, split)
            timed = [case for case in found if 512 <= len(case[1]) <= 2048]
            for _, piece, whole, alone, _, _ in found:
                score.add(piece, whole, alone)
            ms = mean_ms([case[4] for case in timed])
            conv = mean_ms([case[5] for case in timed])
            print(f'{lang:<12}{len(found):>8}{score.bytes:>9}{score.agreement():>8.3f}' +
                  ''.join(f'{score.f1(letter):>9.3f}' for _, letter in CLASSES) + f'{ms:>8.3f}{conv:>8.3f}',
                  flush=True)
        print()


def show(cache, program, lang, split, count):
    """The windows that agree least, each line followed by its whole-file and alone kinds where
    they differ."""
    rows = guess.read_manifest(MANIFEST)
    scored = []
    for package, piece, whole, alone, _, _ in cases(cache, rows, program, lang, split):
        score = Score()
        score.add(piece, whole, alone)
        scored.append((score.bytes - score.same, package, piece, whole, alone))
    scored.sort(key=lambda case: -case[0])
    for lost, package, piece, whole, alone in scored[:count]:
        print(f'=== {package}: {lost} bytes differ')
        at = 0
        for line in piece.split(b'\n'):
            end = at + len(line)
            print('   ', line.decode('utf-8', 'replace'))
            if whole[at:end] != alone[at:end]:
                print('  W', whole[at:end].decode())
                print('  A', alone[at:end].decode())
            at = end + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--cache', default=os.path.join(guess.ROOT, 'build', 'fragment-corpus'))
    parser.add_argument('--split', choices=SPLITS, action='append')
    parser.add_argument('command', choices=('fetch', 'measure', 'show'))
    parser.add_argument('kinds', nargs='?')
    parser.add_argument('lang', nargs='?')
    parser.add_argument('--count', type=int, default=5)
    parser.add_argument('--only', action='append', metavar='LANG', help='measure these languages alone')
    args = parser.parse_args()
    if args.command == 'fetch':
        guess.fetch(args.cache, guess.read_manifest(MANIFEST))
    elif args.command == 'measure':
        measure(args.cache, args.kinds, args.split or SPLITS, args.only)
    else:
        show(args.cache, args.kinds, args.lang, (args.split or ['train'])[0], args.count)


if __name__ == '__main__':
    main()
