#!/usr/bin/python3
"""The language guesser's corpus, training and measurement.

  guess.py fetch                 downloads the packages of manifest.tsv into the cache, unpacked,
                                 each archive checked against checksums.tsv
  guess.py tune FEATURES         trains with each setting of SETTINGS, prints the validation figures
  guess.py train FEATURES        trains with the chosen setting, writes engine/GuessTable.cpp
  guess.py measure CONVERT       asks CONVERT --guess about the test part's windows, prints figures
  guess.py sample                writes the regression gate's sample of the test part

FEATURES is bench's guess_features (the program's own feature code), CONVERT snipmark-convert.
Needs Debian's apt-get, dpkg-deb, npm and python3-numpy. The cache (default build/guess-corpus)
is never committed. Every cut is seeded, so the same manifest gives the same table.
"""
import argparse
import fnmatch
import gzip
import hashlib
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TABLE = os.path.join(ROOT, 'engine', 'GuessTable.cpp')
SAMPLE = os.path.join(ROOT, 'tests', 'engine', 'guess-sample.tsv')
FRAGMENTS = os.path.join(ROOT, 'bench', 'fragments', 'manifest.tsv')
PARTS = ('train', 'valid', 'test')


def guessed_languages():
    """The guesser's classes: those of grammars/languages.tsv, in its order, and "text"."""
    classes = []
    with open(os.path.join(ROOT, 'grammars', 'languages.tsv'), encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            guess = line.rstrip('\n').split('\t')[10]
            if guess != '-':
                classes.append(guess)
    return classes + ['text']


LANGUAGES = guessed_languages()

# Windows a language, short (1 to 4 lines) and long (5 to 60 lines); no-code texts twice as many.
WINDOWS = {'train': 2500, 'valid': 150, 'test': 200}
MIN_LINES, MAX_LINES = 5, 60
READ_LIMIT = 64 * 1024
RUNS = 3  # perceptrons averaged, unless the setting says how many

# What tune tries, and what train uses: the one with the best validation figures. epochs: passes
# over the train part; min_snippets: a feature seen in fewer train windows is dropped; min_weight
# and min_impact: of the averaged weights, those below min_weight whose weight times windows is
# below min_impact are dropped (they are corrections of rare features and make the table large).
SETTINGS = {
    'a': dict(model='perceptron', epochs=6, min_snippets=5, min_weight=1.0, min_impact=50),
    'b': dict(model='perceptron', epochs=10, min_snippets=5, min_weight=1.0, min_impact=50),
    'c': dict(model='softmax', epochs=6, rate=0.2, l2=1e-6, min_snippets=5, min_weight=1.0, min_impact=50),
    'd': dict(model='softmax', epochs=12, rate=0.2, l2=1e-6, min_snippets=3, min_weight=0.5, min_impact=20),
    'e': dict(model='perceptron', epochs=10, min_snippets=10, min_weight=3.0, min_impact=150),
    'f': dict(model='perceptron', epochs=10, min_snippets=20, min_weight=5.0, min_impact=300),
    'g': dict(model='perceptron', epochs=10, min_snippets=10, min_weight=3.0, min_impact=150, margin=5.0),
    'h': dict(model='perceptron', epochs=10, min_snippets=10, min_weight=3.0, min_impact=150, margin=20.0),
    'i': dict(model='perceptron', epochs=15, min_snippets=10, min_weight=3.0, min_impact=150, margin=5.0),
    'j': dict(model='perceptron', epochs=10, min_snippets=10, min_weight=3.0, min_impact=150, margin=10.0),
    'k': dict(model='perceptron', epochs=10, min_snippets=10, min_weight=3.0, min_impact=150, margin=5.0,
              short_factor=2),
    'l': dict(model='softmax', epochs=10, rate=0.2, l2=1e-4, min_snippets=10, min_weight=1.0, min_impact=50),
    'm': dict(model='softmax', epochs=10, rate=0.2, l2=1e-3, min_snippets=10, min_weight=1.0, min_impact=50),
    'n': dict(model='softmax', epochs=10, rate=0.2, l2=1e-2, min_snippets=10, min_weight=3.0, min_impact=150),
    'o': dict(model='softmax', epochs=10, rate=0.2, l2=3e-3, min_snippets=10, min_weight=3.0, min_impact=150),
    'p': dict(model='perceptron', epochs=10, min_snippets=10, min_weight=3.0, min_impact=150, margin=20.0,
              runs=5),
}
CHOSEN = 'p'


# --- manifest, checksums and cache --------------------------------------------------------

def read_manifest(path=os.path.join(HERE, 'manifest.tsv')):
    """The rows of a manifest of this form (bench/fragments has one too)."""
    rows = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            split, lang, origin, package, version, licence, patterns = line.rstrip('\n').split('\t')
            rows.append(dict(split=split, lang=lang, origin=origin, package=package,
                             version=version, licence=licence, patterns=patterns.split()))
    return rows


def guess_manifest():
    """The guesser's manifest, its parts checked."""
    rows = read_manifest()
    check_parts(rows)
    check_fragments_held_out(rows)
    return rows


def check_parts(rows):
    """Every package is in one part only, and every part's language is a class."""
    part_of = {}
    for row in rows:
        if row['split'] not in PARTS and row['split'] != 'skip':
            sys.exit('manifest: unknown part %s' % row['split'])
        if row['split'] == 'skip':
            continue
        if row['lang'] not in LANGUAGES:
            sys.exit('manifest: %s is no class of grammars/languages.tsv' % row['lang'])
        if row['package'].startswith('*') or row['origin'] == 'own':
            continue
        key = (row['origin'], row['package'])
        if part_of.setdefault(key, row['split']) != row['split']:
            sys.exit('manifest: %s %s is in the %s part and the %s part' %
                     (row['origin'], row['package'], part_of[key], row['split']))


def check_fragments_held_out(rows):
    """No package the guesser's settings are chosen on is one bench/fragments measures on."""
    measured = {(r['origin'], r['package']) for r in read_manifest(FRAGMENTS)
                if r['split'] == 'test' and not r['package'].startswith('*')}
    for row in rows:
        if row['split'] == 'valid' and (row['origin'], row['package']) in measured:
            sys.exit('manifest: %s %s is in the valid part and in the test part of %s' %
                     (row['origin'], row['package'], os.path.relpath(FRAGMENTS, ROOT)))


def read_checksums():
    sums = {}
    path = os.path.join(HERE, 'checksums.tsv')
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if not line.startswith('#') and line.strip():
                    origin, package, version, digest = line.split()
                    sums[(origin, package, version)] = digest
    return sums


def package_dir(cache, origin, package):
    return os.path.join(cache, origin, package.replace('/', '_'))


def fetch(cache, rows=None, pin=False):
    """Fetches what the cache lacks of the rows (the guesser's manifest by default, each archive
    checked against checksums.tsv); with pin, writes checksums.tsv for every archive instead."""
    own = rows is None
    rows = guess_manifest() if own else rows
    sums = read_checksums()
    seen, failed, pinned = set(), [], []
    for row in rows:
        key = (row['origin'], row['package'], row['version'])
        if row['origin'] == 'own' or row['package'].startswith('*') or row['split'] == 'skip' or \
                key in seen:
            continue
        seen.add(key)
        target = package_dir(cache, row['origin'], row['package'])
        downloads = os.path.join(cache, 'downloads', row['origin'], row['package'].replace('/', '_'))
        try:
            archive = download(row, downloads)
        except subprocess.CalledProcessError:
            failed.append('%s %s' % (row['package'], row['version']))
            continue
        with open(archive, 'rb') as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        pinned.append('%s\t%s\t%s\t%s' % (row['origin'], row['package'], row['version'], digest))
        if own and not pin and sums.get(key) != digest:
            failed.append('%s %s (checksum %s, pinned %s)' % (row['package'], row['version'], digest,
                                                              sums.get(key, 'none')))
            continue
        if not os.path.isdir(target):
            unpack(row, archive, target)
    if own and pin:
        with open(os.path.join(HERE, 'checksums.tsv'), 'w') as f:
            f.write('# The SHA-256 of each archive of manifest.tsv: origin, package, version, sum.\n')
            f.write('\n'.join(sorted(pinned)) + '\n')
    if failed:
        sys.exit('cannot fetch: ' + ', '.join(failed))


def download(row, downloads):
    """The path of the package's archive, downloaded unless it is there."""
    os.makedirs(downloads, exist_ok=True)
    names = os.listdir(downloads)
    if not names:
        print('fetching', row['package'], row['version'], file=sys.stderr)
        if row['origin'] == 'deb':
            subprocess.run(['apt-get', 'download', '-q', row['package'] + '=' + row['version']],
                           cwd=downloads, check=True)
        else:
            subprocess.run(['npm', 'pack', '--silent', row['package'] + '@' + row['version']],
                           cwd=downloads, check=True, capture_output=True)
        names = os.listdir(downloads)
    name, = names
    return os.path.join(downloads, name)


def unpack(row, archive, target):
    os.makedirs(target + '.part', exist_ok=True)
    if row['origin'] == 'deb':
        subprocess.run(['dpkg-deb', '-x', archive, target + '.part'], check=True)
    else:
        subprocess.run(['tar', '-xzf', archive, '-C', target + '.part', '--no-same-owner'],
                       check=True)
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


# --- windows ------------------------------------------------------------------------------

def code_windows(files, count, rng, short):
    """Windows cut from the files: a package by the square root of its length, and within it a
    file by its length, up to a bound, so that no one package or huge file stands for its
    language. Short ones are 1 to 4 lines, long ones 5 to 60."""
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
        size = min(rng.randint(1, MIN_LINES - 1) if short else rng.randint(MIN_LINES, MAX_LINES),
                   len(lines))
        start = rng.randint(0, len(lines) - size)
        piece = lines[start:start + size]
        solid = sum(1 for l in piece if l.strip())
        if (solid < 1 if short else solid < 3) or (package, i, start, size) in seen or \
                len(b''.join(piece).strip()) < (6 if short else 12):
            continue
        seen.add((package, i, start, size))
        out.append((package, b'\n'.join(piece).strip(b'\n') + b'\n'))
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


URL = re.compile(rb'(?:https?://|[\w.+-]+@)[\w.-]+\.[a-z]{2,}[^\s<>()"\']*')
BULLET = re.compile(rb'^\s*[*+-]\s+(\S.{8,})$')


def short_prose(files, paragraphs, count, rng):
    """What users copy besides code, a line or a few long, from the same packages: commit
    messages (changelog entries without their bullet), chat-like lines (one sentence of the
    prose), URLs and e-mail addresses found in the texts, file names of the packages, and
    numbers (made up: "generated")."""
    commits, sentences, urls = [], [], []
    for package, paragraph in paragraphs:
        for line in paragraph.split(b'\n'):
            bullet = BULLET.match(line)
            if bullet:
                commits.append((package, bullet.group(1).strip()))
            urls.extend((package, url) for url in URL.findall(line))
        for sentence in re.split(rb'(?<=[.!?])\s+', b' '.join(paragraph.split())):
            if 12 <= len(sentence) <= 200:
                sentences.append((package, sentence))
    names = sorted({(package, os.path.basename(path).encode()) for package, path in files})
    out = []
    while len(out) < count:
        kind = rng.randrange(5)
        if kind == 4:
            package, text = 'generated', rng.choice(
                ['{0}', '{0}.{1}', '{0},{1}', '+49 30 {0}', '{0}%', 'v{0}.{1}']).format(
                    rng.randrange(10 ** rng.randint(1, 7)), rng.randrange(100)).encode()
        else:
            pool = [commits, sentences, urls, names][kind]
            if not pool:
                continue
            package, text = rng.choice(pool)
            if kind == 0 and rng.random() < 0.3:  # a commit message with its body
                text += b'\n\n' + rng.choice(sentences)[1]
        out.append((package, text + (b'\n' if rng.random() < 0.5 else b'')))
    return out


def text_windows(files, count, rng, short):
    paragraphs = []
    for package, path in files:
        paragraphs.extend((package, p) for p in prose_paragraphs(path))
    if short:
        return short_prose(files, paragraphs, count, rng)
    out = []
    while len(out) < count and paragraphs:
        first = rng.randrange(len(paragraphs))
        take = paragraphs[first:first + rng.randint(1, 3)]
        piece = b'\n\n'.join(p for _, p in take).split(b'\n')[:MAX_LINES]
        out.append((take[0][0], b'\n'.join(piece) + b'\n'))
    return out


def windows(cache, split, short_factor=1):
    """(language, length, package, text) of the part's windows; length is short or long, and
    short_factor times as many short ones as long ones."""
    rows = guess_manifest()
    by_lang = {}
    for row in rows:
        if row['split'] == split:
            found = files_of(cache, row, rows)
            if not found:
                sys.exit('manifest: the %s row of %s %s names no file' %
                         (row['lang'], row['package'], ' '.join(row['patterns'])))
            by_lang.setdefault(row['lang'], []).extend(found)
    result = []
    for lang in LANGUAGES:
        files = by_lang.get(lang, [])
        for length in ('short', 'long'):
            rng = random.Random('%s:%s:%s' % (split, lang, length))
            count = WINDOWS[split] * (short_factor if length == 'short' else 1)
            if lang == 'text':
                cut = text_windows(files, 2 * count, rng, length == 'short')
            else:
                cut = code_windows(files, count, rng, length == 'short')
            result.extend((lang, length, package, text) for package, text in cut)
    return result


# --- features, from the program's own code ------------------------------------------------

def features(tool, texts):
    """The feature hashes of each text, as guess_features computes them."""
    data = b''.join(b'%d\n' % len(t) + t for t in texts)
    out = subprocess.run([tool], input=data, capture_output=True, check=True).stdout
    return [[int(h, 16) for h in line.split()] for line in out.decode().split('\n')[:len(texts)]]


# --- training -----------------------------------------------------------------------------

def learn(tool, data, setting):
    """The quantized table learnt from data with the setting: (hashes, weights, bias, margin)."""
    import numpy as np
    labels = np.array([LANGUAGES.index(lang) for lang, _, _, _ in data])
    sets = features(tool, [t for _, _, _, t in data])
    df = {}
    for s in sets:
        for h in s:
            df[h] = df.get(h, 0) + 1
    hashes = sorted(h for h, n in df.items() if n >= setting['min_snippets'])
    index = {h: i for i, h in enumerate(hashes)}
    rows = [np.array(sorted(index[h] for h in s if h in index), dtype=np.int64) for s in sets]
    n_feat, n_lang = len(index), len(LANGUAGES)
    if setting['model'] == 'softmax':
        avg = softmax(rows, labels, n_feat, n_lang, setting)
    else:
        # Perceptrons that saw the windows in different orders, averaged: one order's luck
        # counts less.
        runs = setting.get('runs', RUNS)
        avg = sum(perceptron(rows, labels, n_feat, n_lang, setting['epochs'], 'train:%d' % run,
                             setting.get('margin', 1.0))
                  for run in range(runs)) / runs
    size = np.abs(avg[:n_feat])
    seen = np.bincount(np.concatenate(rows), minlength=n_feat)[:, None]
    avg[:n_feat][(size < setting['min_weight']) & (size * seen < setting['min_impact'])] = 0
    q = np.rint(avg * (1000.0 / np.abs(avg).max())).astype(np.int64)
    # The closeness of two guesses: the margin under which 5% of right training guesses fall,
    # per square root of the matched features. Scores spread with that root, so a margin
    # growing with the features' number would hold long windows to the copy before.
    kept = np.abs(q[:n_feat]).sum(axis=1) != 0
    margins = []
    for idx, y in zip(rows, labels):
        s = q[np.append(idx, n_feat)].sum(axis=0)
        order = np.argsort(-s)
        if order[0] == y:
            margins.append((s[order[0]] - s[order[1]]) / np.sqrt(kept[idx].sum() + 1))
    close = float(np.percentile(margins, 5))
    table = {h: q[i] for i, h in enumerate(hashes) if kept[i]}
    return table, q[n_feat], close


def perceptron(rows, labels, n_feat, n_lang, epochs, seed, margin):
    """The averaged perceptron's weights; the last row is the bias, which every window has. The
    right class must win by margin, or the weights are updated."""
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
            scores[y] -= margin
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


def softmax(rows, labels, n_feat, n_lang, setting):
    """Multinomial logistic regression by AdaGrad on batches; the last row is the bias. Its
    weights are scaled so that the largest is 100, as the perceptron's are about."""
    import numpy as np
    w = np.zeros((n_feat + 1, n_lang))
    squares = np.full((n_feat + 1, n_lang), 1e-8)
    rng = random.Random('softmax')
    order = list(range(len(rows)))
    batch = 256
    for epoch in range(setting['epochs']):
        rng.shuffle(order)
        loss = 0.0
        for start in range(0, len(order), batch):
            ks = order[start:start + batch]
            parts = [np.append(rows[k], n_feat) for k in ks]
            lengths = np.array([len(p) for p in parts])
            idx = np.concatenate(parts)
            starts = np.concatenate(([0], np.cumsum(lengths)[:-1]))
            scores = np.add.reduceat(w[idx], starts, axis=0)
            scores -= scores.max(axis=1, keepdims=True)
            p = np.exp(scores)
            p /= p.sum(axis=1, keepdims=True)
            y = labels[ks]
            loss -= np.log(p[np.arange(len(ks)), y] + 1e-12).sum()
            p[np.arange(len(ks)), y] -= 1.0
            sort = np.argsort(idx, kind='stable')
            sorted_idx = idx[sort]
            first = np.concatenate(([0], np.flatnonzero(np.diff(sorted_idx)) + 1))
            features = sorted_idx[first]
            grad = np.add.reduceat(np.repeat(p, lengths, axis=0)[sort], first, axis=0)
            grad += setting['l2'] * w[features]
            squares[features] += grad * grad
            w[features] -= setting['rate'] * grad / np.sqrt(squares[features])
        print('softmax, epoch %d: loss %.4f' % (epoch + 1, loss / len(rows)), file=sys.stderr)
    return w * (100.0 / np.abs(w).max())


def guesses(tool, table, bias, data):
    """The table's best class of each window, as GuessLanguage's scores choose it."""
    import numpy as np
    out = []
    for s, (_, _, _, text) in zip(features(tool, [t for _, _, _, t in data]), data):
        if not text.strip() or b'\0' in text:
            out.append('text' if not text.strip() else 'binary')
            continue
        scores = bias.copy()
        for h in s:
            if h in table:
                scores = scores + table[h]
        out.append(LANGUAGES[int(np.argmax(scores))])
    return out


def write_table(table, bias, close):
    features, weights = [], []
    for h in sorted(table):
        features.append('{%d,%d}' % (h, len(weights)))
        weights.extend('%d' % ((l << 11) | (int(v) & 0x7ff)) for l, v in enumerate(table[h]) if v)
    features.append('{%d,%d}' % (0xffffffff, len(weights)))
    out = ['// Generated by bench/guess/guess.py train from the corpus of bench/guess/manifest.tsv;',
           '// do not edit.',
           '#include "engine/GuessTable.h"', '',
           'const int kGuessLanguageCount = %d;' % len(LANGUAGES), '',
           'const char* const kGuessLanguages[] = {',
           '    ' + ', '.join('"%s"' % l for l in LANGUAGES) + ',', '};', '',
           'const int kGuessBias[] = {',
           '    ' + ', '.join(str(int(v)) for v in bias) + ',', '};', '',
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


def train(cache, tool, setting):
    assert len(LANGUAGES) <= 32, 'a weight holds its class in five bits'
    data = windows(cache, 'train', SETTINGS[setting].get('short_factor', 1))
    print('train windows:', len(data), file=sys.stderr)
    write_table(*learn(tool, data, SETTINGS[setting]))


def tune(cache, tool, names):
    valid = windows(cache, 'valid')
    for name in names or sorted(SETTINGS):
        setting = SETTINGS[name]
        data = windows(cache, 'train', setting.get('short_factor', 1))
        table, bias, _ = learn(tool, data, setting)
        print('## setting %s: %s, %d features' % (name, setting, len(table)))
        report(valid, guesses(tool, table, bias, valid))


# --- measuring ----------------------------------------------------------------------------

FAMILY = {'c': 'cpp', 'typescript': 'javascript', 'tsx': 'javascript', 'html': 'xml'}
FOUR = {'cpp', 'c', 'vb', 'idl', 'def'}
NO_CODE = {'text', 'binary'}
# The targets: exact, family, the worst language, the four exact languages (in the family sense).
TARGETS = {'short': (85, 90, 60, 90), 'long': (93, 96, 80, 97)}
TEXT_TARGET, CODE_AS_TEXT_TARGET = 97, 3


def family(lang):
    return FAMILY.get(lang, lang)


def report(data, answers):
    """Prints the figures of each length, and whether each target is met."""
    missed = 0
    for length in ('short', 'long'):
        per = {}
        for (lang, l, _, _), guess in zip(data, answers):
            if l == length:
                per.setdefault(lang, []).append(guess)
        print('\n### %s windows (%s lines)\n' % (length, '1 to 4' if length == 'short' else '5 to 60'))
        print('| language | windows | exact | family |')
        print('|---|---:|---:|---:|')
        exact = fam = code = code_text = four = four_ok = 0
        worst = 100.0
        for lang in LANGUAGES:
            g = per.get(lang, [])
            if not g:
                continue
            e = sum(x == lang for x in g)
            f = sum(family(x) == family(lang) for x in g)
            print('| %s | %d | %.1f%% | %.1f%% |' % (lang, len(g), 100 * e / len(g), 100 * f / len(g)))
            if lang == 'text':
                continue
            worst = min(worst, 100 * e / len(g))
            exact += e
            fam += f
            code += len(g)
            code_text += sum(x in NO_CODE for x in g)
            if lang in FOUR:
                four += len(g)
                four_ok += f
        text = per.get('text', [])
        figures = [100 * exact / code, 100 * fam / code, worst, 100 * four_ok / four]
        names = ['all code, exact', 'all code, family', 'the worst language, exact',
                 'C++ (with C), VB, IDL, DEF']
        print()
        for name, figure, target in zip(names, figures, TARGETS[length]):
            met = figure >= target
            missed += not met
            print('- %s: %.1f%% (target %d%%: %s)' % (name, figure, target, 'met' if met else 'MISSED'))
        left = 100 * sum(x in NO_CODE for x in text) / len(text)
        as_text = 100 * code_text / code
        missed += (left < TEXT_TARGET) + (as_text > CODE_AS_TEXT_TARGET)
        print('- no-code texts left alone: %.1f%% (target %d%%: %s)' %
              (left, TEXT_TARGET, 'met' if left >= TEXT_TARGET else 'MISSED'))
        print('- code taken for no code: %.1f%% (target at most %d%%: %s)' %
              (as_text, CODE_AS_TEXT_TARGET, 'met' if as_text <= CODE_AS_TEXT_TARGET else 'MISSED'))
    return missed


def ask(convert, texts):
    """CONVERT --guess's answer for each text."""
    if os.sep in convert:  # it is run in a folder of its own
        convert = os.path.abspath(convert)
    answers = []
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for i, text in enumerate(texts):
            names.append('%05d' % i)
            with open(os.path.join(folder, names[-1]), 'wb') as f:
                f.write(text)
        for i in range(0, len(names), 2000):
            out = subprocess.run([convert, '--guess'] + names[i:i + 2000], cwd=folder,
                                 check=True, capture_output=True).stdout.decode()
            answers.extend(line.split(': ', 1)[1] for line in out.splitlines())
    return answers


def measure(cache, convert, split):
    data = windows(cache, split)
    missed = report(data, ask(convert, [t for _, _, _, t in data]))
    print('\n%s' % ('every target met' if not missed else '%d targets missed' % missed))


def sample(cache, count):
    """A few windows of each language and length of the test part, with their package's
    licence, for the gate in tests/engine; the windows are the packages' own text."""
    rows = guess_manifest()
    licences = {r['package']: r['licence'] for r in rows if r['split'] == 'test'}
    rng = random.Random('sample')
    data = windows(cache, 'test')
    picked = []
    for lang in LANGUAGES:
        for length in ('short', 'long'):
            pool = [d for d in data if d[0] == lang and d[1] == length]
            picked.extend(rng.sample(pool, min(len(pool), count * (2 if lang == 'text' else 1))))
    with open(SAMPLE, 'wb') as f:
        f.write(b'# A sample of the guesser\'s test part (bench/guess/guess.py sample): language, '
                b'length, package, licence, window (\\\\ \\t \\n escaped).\n')
        for lang, length, package, text in picked:
            escaped = text.replace(b'\\', b'\\\\').replace(b'\t', b'\\t').replace(b'\n', b'\\n')
            licence = licences.get(package, package)
            f.write(b'\t'.join([lang.encode(), length.encode(), package.encode(), licence.encode(),
                                escaped]) + b'\n')
    print('sample: %d windows' % len(picked), file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('command', choices=['fetch', 'tune', 'train', 'measure', 'sample'])
    parser.add_argument('program', nargs='?', help='guess_features, or snipmark-convert for measure')
    parser.add_argument('--cache', default=os.path.join(ROOT, 'build', 'guess-corpus'))
    parser.add_argument('--pin', action='store_true', help='fetch: write checksums.tsv')
    parser.add_argument('--setting', default=CHOSEN, choices=sorted(SETTINGS),
                        help='train: the setting; tune: the only one to try')
    parser.add_argument('--split', default='test', choices=PARTS, help='the part measure cuts from')
    parser.add_argument('--count', type=int, default=6, help='sample: windows a language and length')
    args = parser.parse_args()
    if args.command == 'fetch':
        fetch(args.cache, pin=args.pin)
    elif args.command == 'sample':
        sample(args.cache, args.count)
    elif args.program is None:
        parser.error('%s needs the program' % args.command)
    elif args.command == 'tune':
        tune(args.cache, args.program, [args.setting] if '--setting' in ' '.join(sys.argv) else [])
    elif args.command == 'train':
        train(args.cache, args.program, args.setting)
    else:
        measure(args.cache, args.program, args.split)


if __name__ == '__main__':
    main()
