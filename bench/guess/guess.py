#!/usr/bin/python3
"""The language guesser's corpus, training and measurement.

  guess.py fetch            downloads the packages of manifest.tsv into the cache, unpacked
  guess.py train            cuts snippets from the train part, learns, writes engine/GuessTable.cpp
  guess.py measure CONVERT  cuts snippets from the test part, asks CONVERT --guess, prints figures

Needs Debian's apt-get, dpkg-deb, npm and python3-numpy. The cache (default build/guess-corpus)
is never committed. Every cut is seeded, so the same manifest gives the same table.
"""
import argparse
import fnmatch
import gzip
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLE = os.path.join(ROOT, 'engine', 'GuessTable.cpp')

# The classes in the table's order; "text" is no code.
LANGUAGES = ['cpp', 'vb', 'idl', 'def', 'c', 'java', 'csharp', 'javascript', 'typescript', 'tsx',
             'go', 'rust', 'python', 'bash', 'sql', 'kotlin', 'swift', 'ruby', 'php', 'json',
             'yaml', 'html', 'css', 'xml', 'text']

SNIPPETS = {'train': 3000, 'test': 200}
TEXT_SNIPPETS = {'train': 6000, 'test': 400}
SHORT_SHARE = {'train': 0.2, 'test': 0.0}
# What the table keeps: features seen in this many train snippets, and of their weights those of
# at least one update (on average over the runs), or smaller ones that add up over many snippets:
# the weight times the train snippets with the feature at least MIN_IMPACT. The rest are a
# correction or two of rare features; dropping them keeps the table a quarter of the size.
MIN_SNIPPETS = 5
MIN_WEIGHT = 1.0
MIN_IMPACT = 50
RUNS = 5  # perceptrons averaged
MIN_LINES, MAX_LINES = 5, 60
READ_LIMIT = 64 * 1024


# --- manifest and cache -------------------------------------------------------------------

def read_manifest(path=os.path.join(HERE, 'manifest.tsv')):
    rows = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            split, lang, origin, package, version, licence, patterns = line.rstrip('\n').split('\t')
            rows.append(dict(split=split, lang=lang, origin=origin, package=package,
                             version=version, licence=licence, patterns=patterns.split()))
    return rows


def package_dir(cache, origin, package):
    return os.path.join(cache, origin, package.replace('/', '_'))


def fetch(cache, rows=None):
    seen = set()
    for row in rows or read_manifest():
        key = (row['origin'], row['package'], row['version'])
        if row['origin'] == 'own' or row['package'].startswith('*') or key in seen:
            continue
        seen.add(key)
        target = package_dir(cache, row['origin'], row['package'])
        if os.path.isdir(target):
            continue
        downloads = os.path.join(cache, 'downloads')
        os.makedirs(downloads, exist_ok=True)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        print('fetching', row['package'], row['version'], file=sys.stderr)
        if row['origin'] == 'deb':
            subprocess.run(['apt-get', 'download', '-q', row['package'] + '=' + row['version']],
                           cwd=downloads, check=True)
            archive, = (n for n in os.listdir(downloads)
                        if n.startswith(row['package'] + '_') and n.endswith('.deb'))
            subprocess.run(['dpkg-deb', '-x', os.path.join(downloads, archive), target + '.part'],
                           check=True)
        else:
            out = subprocess.run(['npm', 'pack', '--silent', row['package'] + '@' + row['version']],
                                 cwd=downloads, check=True, capture_output=True, text=True)
            os.makedirs(target + '.part')
            subprocess.run(['tar', '-xzf', os.path.join(downloads, out.stdout.split()[-1]),
                            '-C', target + '.part', '--no-same-owner'], check=True)
        os.rename(target + '.part', target)


def matches(path, pattern):
    return fnmatch.fnmatchcase(path, pattern.replace('**', '*'))


def files_of(cache, row, rows):
    """(package, path) of every file the row names, in a stable order."""
    if row['origin'] == 'own':
        roots = [('own', HERE)]
    elif row['package'].startswith('*'):
        split = row['package'][1:]
        skipped = {r['package'] for r in rows if r['split'] == 'skip'}
        roots = sorted({(r['package'], package_dir(cache, r['origin'], r['package']))
                        for r in rows if r['split'] == split and r['origin'] == row['origin']
                        and not r['package'].startswith('*') and r['package'] not in skipped})
    else:
        roots = [(row['package'], package_dir(cache, row['origin'], row['package']))]
    found = []
    for package, root in roots:
        for folder, _, names in os.walk(root):
            for name in names:
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root)
                if os.path.isfile(full) and any(matches(rel, p) for p in row['patterns']):
                    found.append((package, full))
    return sorted(found)


def read_text(path):
    opener = gzip.open if path.endswith('.gz') else open
    with opener(path, 'rb') as f:
        return f.read(4 * 1024 * 1024)


def is_utf8(data):
    try:
        data[:data.rfind(b'\n') + 1].decode('utf-8')  # a read may end inside a character
    except UnicodeDecodeError:
        return False
    return b'\0' not in data


# --- snippets ---------------------------------------------------------------------------

def code_snippets(files, count, rng, short_share):
    """Windows of 5 to 60 lines cut from the files: a package by the square root of its length,
    and within it a file by its length, up to a bound, so that no one package or huge file
    stands for its language. A short_share of them are one to four lines: copies are often
    that short."""
    packages = {}
    for package, path in files:
        data = read_text(path)
        if not is_utf8(data):
            continue  # clipboard text is UTF-8: a UTF-16 or binary file is no copy
        lines = data.split(b'\n')
        if len(lines) < 3 or sum(len(l) for l in lines) / len(lines) > 200:
            continue  # minified, or too short to cut from
        packages.setdefault(package, []).append(lines)
    if not packages:
        return []
    names = sorted(packages)
    shares = [sum(min(len(t), 1500) for t in packages[n]) ** 0.5 for n in names]
    out, seen = [], set()
    for _ in range(count * 20):
        if len(out) == count:
            break
        package = rng.choices(names, shares)[0]
        texts = packages[package]
        i = rng.choices(range(len(texts)), [min(len(t), 1500) for t in texts])[0]
        lines = texts[i]
        short = rng.random() < short_share
        size = min(rng.randint(1, MIN_LINES - 1) if short else rng.randint(MIN_LINES, MAX_LINES),
                   len(lines))
        start = rng.randint(0, len(lines) - size)
        piece = lines[start:start + size]
        solid = sum(1 for l in piece if l.strip())
        if (solid < 1 if short else solid < 3) or (package, i, start, size) in seen or \
                len(b''.join(piece).strip()) < 12:
            continue
        seen.add((package, i, start, size))
        out.append(b'\n'.join(piece).strip(b'\n') + b'\n')
    return out


FIELD = re.compile(rb'^[A-Z][\w-]*:( |$)')


def prose_paragraphs(path):
    """Paragraphs of running text: changelog entries, licence texts, documentation prose."""
    data = read_text(path)
    paragraphs = []
    if 'changelog' in path:
        for entry in re.split(rb'\n(?=\S)', data):
            if entry.strip():
                paragraphs.append(entry.strip(b'\n'))
        return paragraphs
    fenced = False
    for block in re.split(rb'\n\s*\n', data):
        if not path.endswith('copyright') and re.match(rb'\s', block.lstrip(b'\n')):
            continue  # an indented block of documentation is an example, mostly code
        lines = [l.strip() for l in block.split(b'\n')]
        if any(l.startswith(b'```') for l in lines):
            fenced = not fenced if sum(l.startswith(b'```') for l in lines) % 2 else fenced
            continue
        if fenced or not lines or not lines[0][:1].isalpha():
            continue
        if path.endswith('copyright'):
            lines = [l for l in lines if l != b'.' and not FIELD.match(l)]
        if len(lines) and all(l[:1].isalnum() or l[:1] in b'("\'*-' for l in lines if l) \
                and b'|' not in block:
            paragraphs.append(b'\n'.join(lines))
    return paragraphs


WORDS = ('release notes update build server archive report meeting invoice project draft backup '
         'photos music school budget users share download docs static media api v2 assets').split()
TLDS = ['com', 'org', 'net', 'io', 'de', 'fr', 'co.uk', 'dev']


def short_texts(count, rng):
    """URLs, paths, e-mail addresses, single words and numbers, as users copy them."""
    out = []
    for _ in range(count):
        w = lambda: rng.choice(WORDS)
        kind = rng.randrange(7)
        if kind == 0:
            t = 'https://%s.%s/%s/%s' % (w(), rng.choice(TLDS), w(), w())
            if rng.random() < 0.5:
                t += '?%s=%d&%s=%s' % (w(), rng.randrange(1000), w(), w())
        elif kind == 1:
            t = '%s.%s@%s.%s' % (w(), w(), w(), rng.choice(TLDS))
        elif kind == 2:
            t = rng.choice(['/home/ann/', '~/', '/usr/share/', '/var/log/', 'C:\\Users\\ann\\',
                            './']) + '/'.join(w() for _ in range(rng.randint(1, 4)))
            t += rng.choice(['', '.txt', '.pdf', '.tar.gz', '.log', '/'])
        elif kind == 3:
            t = w().capitalize() if rng.random() < 0.5 else w()
        elif kind == 4:
            t = rng.choice(['{0}', '{0}.{1}', '{0},{1}', '+49 30 {0}']).format(
                    rng.randrange(10 ** rng.randint(1, 7)), rng.randrange(100))
        elif kind == 5:
            t = '%s, %s and %s' % (w(), w(), w())
        else:
            t = 'See %s for the %s.' % ('https://%s.%s/%s' % (w(), rng.choice(TLDS), w()), w())
        out.append(t.encode() + (b'\n' if rng.random() < 0.5 else b''))
    return out


def text_snippets(files, count, rng, short_share):
    paragraphs = []
    for _, path in files:
        paragraphs.extend(prose_paragraphs(path))
    out = short_texts(count // 5, rng)
    while len(out) < count and paragraphs:
        first = rng.randrange(len(paragraphs))
        take = paragraphs[first:first + rng.randint(1, 3)]
        piece = b'\n\n'.join(take).split(b'\n')[:MAX_LINES]
        if rng.random() < short_share:  # a line or two of it
            start = rng.randrange(len(piece))
            piece = piece[start:start + rng.randint(1, 2)]
            if len(b''.join(piece).strip()) < 12:
                continue
        out.append(b'\n'.join(piece) + b'\n')
    return out


def snippets(cache, split):
    rows = read_manifest()
    by_lang = {}
    for row in rows:
        if row['split'] == split:
            by_lang.setdefault(row['lang'], []).extend(files_of(cache, row, rows))
    result = []
    for lang in LANGUAGES:
        rng = random.Random('%s:%s' % (split, lang))
        files = by_lang.get(lang, [])
        if lang == 'text':
            cut = text_snippets(files, TEXT_SNIPPETS[split], rng, SHORT_SHARE[split])
        else:
            cut = code_snippets(files, SNIPPETS[split], rng, SHORT_SHARE[split])
        result.extend((lang, s) for s in cut)
    return result


# --- features: the same as Guess.cpp's --------------------------------------------------

TOKEN = re.compile(rb'[A-Za-z_\x80-\xff][A-Za-z0-9_\x80-\xff]*|[0-9][A-Za-z0-9_.]*'
                   rb'|[^ \t\n\r\f\vA-Za-z0-9_\x80-\xff]{1,3}')
MAX_WORD = 24


def fnv(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xffffffff
    return h


def shape(token):
    return b'w' if token[:1].isalpha() or token[:1] == b'_' or token[:1] >= b'\x80' else token


def features(text):
    """Hashes of the tokens, the bigrams on a line, the first and last token of each line, and
    the shape (words as w) of each line's first two and last two tokens."""
    found = set()
    text = text[:READ_LIMIT]
    if text.startswith(b'\xef\xbb\xbf'):
        text = text[3:]
    for line in text.split(b'\n'):
        tokens = [b'0' if m[:1].isdigit() else m[:MAX_WORD] for m in TOKEN.findall(line)]
        if not tokens:
            continue
        found.add(fnv(b's' + tokens[0]))
        found.add(fnv(b'e' + tokens[-1]))
        found.add(fnv(b'p' + shape(tokens[0]) + b' ' + (shape(tokens[1]) if len(tokens) > 1 else b'')))
        if len(tokens) > 1:
            found.add(fnv(b'q' + shape(tokens[-2]) + b' ' + shape(tokens[-1])))
        for i, t in enumerate(tokens):
            found.add(fnv(b'u' + t))
            if i + 1 < len(tokens):
                found.add(fnv(b'b' + t + b' ' + tokens[i + 1]))
    return found


# --- training ---------------------------------------------------------------------------

def train(cache, epochs):
    import numpy as np
    data = snippets(cache, 'train')
    print('train snippets:', len(data), file=sys.stderr)
    labels = np.array([LANGUAGES.index(lang) for lang, _ in data])
    sets = [features(s) for _, s in data]
    df = {}
    for s in sets:
        for h in s:
            df[h] = df.get(h, 0) + 1
    index = {h: i for i, h in enumerate(sorted(h for h, n in df.items() if n >= MIN_SNIPPETS))}
    rows = [np.array(sorted(index[h] for h in s if h in index), dtype=np.int64) for s in sets]
    n_feat, n_lang = len(index), len(LANGUAGES)
    # Perceptrons that saw the snippets in different orders, averaged: one order's luck counts less.
    avg = sum(perceptron(rows, labels, n_feat, n_lang, epochs, 'train:%d' % run)
              for run in range(RUNS)) / RUNS
    write_table(avg, sorted(index), n_feat, rows, labels)


def perceptron(rows, labels, n_feat, n_lang, epochs, seed):
    """The averaged perceptron's weights; the last row is the bias, which every snippet has."""
    import numpy as np
    # w is the weight now, u the sum of step * update, so that the average over all steps is
    # w - u / steps.
    w = np.zeros((n_feat + 1, n_lang))
    u = np.zeros((n_feat + 1, n_lang))
    bias = n_feat
    step = 1
    rng = random.Random(seed)
    order = list(range(len(rows)))
    for epoch in range(epochs):
        rng.shuffle(order)
        errors = 0
        for k in order:
            idx = np.append(rows[k], bias)
            scores = w[idx].sum(axis=0)
            y = labels[k]
            scores[y] -= 1.0  # a margin: the right class must win by one
            p = int(scores.argmax())
            if p != y:
                errors += 1
                w[idx, y] += 1
                w[idx, p] -= 1
                u[idx, y] += step
                u[idx, p] -= step
            step += 1
        print('%s, epoch %d: %d errors' % (seed, epoch + 1, errors), file=sys.stderr)
    return w - u / step


def write_table(avg, hashes, bias_row, rows, labels):
    import numpy as np
    avg = avg.copy()
    size = np.abs(avg[:bias_row])
    seen = np.bincount(np.concatenate(rows), minlength=bias_row)[:, None]
    avg[:bias_row][(size < MIN_WEIGHT) & (size * seen < MIN_IMPACT)] = 0
    scale = 1000.0 / np.abs(avg).max()
    q = np.rint(avg * scale).astype(np.int64)
    # The closeness of two guesses: the margin under which 5% of right training guesses fall,
    # per matched feature, so that short and long snippets are judged alike.
    kept = np.abs(q[:bias_row]).sum(axis=1) != 0
    margins = []
    for idx, y in zip(rows, labels):
        s = q[np.append(idx, bias_row)].sum(axis=0)
        order = np.argsort(-s)
        if order[0] == y:
            margins.append((s[order[0]] - s[order[1]]) / (kept[idx].sum() + 1))
    close = float(np.percentile(margins, 5))
    features, weights = [], []
    for i, h in enumerate(hashes):
        nz = [(l, int(q[i, l])) for l in range(len(LANGUAGES)) if q[i, l]]
        if nz:
            features.append('{%d,%d}' % (h, len(weights)))
            weights.extend('%d' % ((l << 11) | (v & 0x7ff)) for l, v in nz)
    features.append('{%d,%d}' % (0xffffffff, len(weights)))
    out = ['// Generated by bench/guess/guess.py train from the corpus of bench/guess/manifest.tsv;',
           '// do not edit.',
           '#include "engine/GuessTable.h"', '',
           'const char* const kGuessLanguages[kGuessLanguageCount] = {',
           '    ' + ', '.join('"%s"' % l for l in LANGUAGES) + ',', '};', '',
           'const int kGuessBias[kGuessLanguageCount] = {',
           '    ' + ', '.join(str(int(v)) for v in q[bias_row]) + ',', '};', '',
           'const double kGuessCloseMargin = %.6f;' % close, '',
           'const size_t kGuessFeatureCount = %d;' % (len(features) - 1), '',
           'const GuessFeature kGuessFeatures[] = {']
    out += wrapped(features)
    out += ['};', '', 'const uint16_t kGuessWeights[] = {']
    out += wrapped(weights)
    out += ['};', '']
    with open(TABLE, 'w') as f:
        f.write('\n'.join(out))
    print('table: %d features, %d weights, close margin %.3f' % (len(features) - 1, len(weights), close),
          file=sys.stderr)


def wrapped(items, width=100):
    """The items each followed by a comma, as many a line as fit in width."""
    lines, line = [], ''
    for item in items:
        if line and len(line) + len(item) + 1 > width:
            lines.append(line)
            line = ''
        line += item + ','
    return lines + [line] if line else lines


# --- measuring --------------------------------------------------------------------------

FAMILY = {'c': 'cpp', 'typescript': 'javascript', 'tsx': 'javascript', 'html': 'xml'}
FOUR = {'cpp', 'c', 'vb', 'idl', 'def'}


def measure(cache, convert, split):
    data = snippets(cache, split)
    if os.sep in convert:  # it is run in a folder of its own
        convert = os.path.abspath(convert)
    guesses = []
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for i, (_, s) in enumerate(data):
            names.append('%05d' % i)
            with open(os.path.join(folder, names[-1]), 'wb') as f:
                f.write(s)
        for i in range(0, len(names), 2000):
            out = subprocess.run([convert, '--guess'] + names[i:i + 2000], cwd=folder,
                                 check=True, capture_output=True).stdout.decode()
            guesses.extend(line.split(': ', 1)[1] for line in out.splitlines())
    per = {}
    for (lang, _), guess in zip(data, guesses):
        per.setdefault(lang, []).append(guess)
    print('| language | snippets | exact | family |')
    print('|---|---:|---:|---:|')
    exact = fam = code = code_text = four = four_ok = 0
    for lang in LANGUAGES:
        g = per.get(lang, [])
        if not g:
            continue
        e = sum(x == lang for x in g)
        f = sum(FAMILY.get(x, x) == FAMILY.get(lang, lang) for x in g)
        print('| %s | %d | %.1f%% | %.1f%% |' % (lang, len(g), 100 * e / len(g), 100 * f / len(g)))
        wrong = {}
        for x in g:
            if x != lang:
                wrong[x] = wrong.get(x, 0) + 1
        if wrong:
            misses = ', '.join('%s %d' % kv for kv in sorted(wrong.items(), key=lambda kv: -kv[1]))
            print('  %s: (%s)' % (lang, misses), file=sys.stderr)
        if lang == 'text':
            continue
        exact += e
        fam += f
        code += len(g)
        code_text += sum(x == 'text' for x in g)
        if lang in FOUR:
            four += len(g)
            four_ok += sum(FAMILY.get(x, x) == FAMILY.get(lang, lang) for x in g)
    text = per.get('text', [])
    print()
    print('- all code: %.1f%% exact, %.1f%% with C/C++, JS/TS/TSX and XML/HTML alike' %
          (100 * exact / code, 100 * fam / code))
    print('- C++ (with C), VB, IDL, DEF: %.1f%%' % (100 * four_ok / four))
    print('- no-code texts left alone: %.1f%%' % (100 * sum(x == 'text' for x in text) / len(text)))
    print('- code taken for text: %.1f%%' % (100 * code_text / code))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('command', choices=['fetch', 'train', 'measure'])
    parser.add_argument('convert', nargs='?', help='snipmark-convert, for measure')
    parser.add_argument('--cache', default=os.path.join(ROOT, 'build', 'guess-corpus'))
    parser.add_argument('--epochs', type=int, default=8)
    parser.add_argument('--split', default='test', help='the part measure cuts from')
    args = parser.parse_args()
    if args.command == 'fetch':
        fetch(args.cache)
    elif args.command == 'train':
        train(args.cache, args.epochs)
    else:
        measure(args.cache, args.convert, args.split)


if __name__ == '__main__':
    main()
