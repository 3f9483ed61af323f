#!/usr/bin/env python3
"""clang-tidy over the files of a compile database, each file's result kept in a cache.

A result is reused while nothing clang-tidy reads for that file has changed: the file, every
header the compiler read for it (the build's dependency records, from ninja), its compile
commands, the .clang-tidy files that apply to it and the version of clang-tidy. A file whose
dependency records are missing or older than one of its headers is checked and not kept.
Prints what clang-tidy printed for every file, in the order of the database; exits 1 when a run
of clang-tidy failed, 0 otherwise. A line on stderr says how many files came from the cache.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--database", required=True, help="folder of compile_commands.json")
    parser.add_argument("--build", required=True, help="the ninja build tree of the objects")
    parser.add_argument("--cache", required=True, help="folder of the kept results")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--clang-tidy", default="clang-tidy")
    parser.add_argument("files", nargs="+", help="regular expressions; a file that matches one")
    return parser.parse_args()


def digest(*parts):
    h = hashlib.sha256()
    for part in parts:
        data = part if isinstance(part, bytes) else str(part).encode()
        h.update(len(data).to_bytes(8, "little"))
        h.update(data)
    return h.hexdigest()


class ContentHashes:
    """The hash of a file's content, kept beside the cache by size, time and inode so that an
    unchanged file is not read again."""

    def __init__(self, path):
        self.path = path
        self.known = {}
        try:
            with open(path, encoding="utf-8") as f:
                self.known = json.load(f)
        except (OSError, ValueError):
            self.known = {}
        self.used = {}

    def of(self, name, s):
        """The content hash of NAME, whose os.stat is S; None when it cannot be read."""
        if name in self.used:
            return self.used[name][3]
        stamp = [s.st_size, s.st_mtime_ns, s.st_ino]
        entry = self.known.get(name)
        if entry is not None and entry[:3] == stamp:
            self.used[name] = entry
            return entry[3]
        try:
            with open(name, "rb") as f:
                value = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            return None
        self.used[name] = stamp + [value]
        return value

    def save(self):
        write_atomically(self.path, json.dumps(self.used, sort_keys=True))


def write_atomically(path, text):
    folder = os.path.dirname(path)
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".tmp-")
    with os.fdopen(handle, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, path)


def ninja_deps(build):
    """Every object's dependency records: object (relative to the build) -> list of files."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=False).stdout.decode("utf-8", "replace")
    deps = {}
    current = None
    for line in out.splitlines():
        if not line:
            current = None
        elif line.startswith("    "):
            if current is not None:
                current.append(line.strip())
        else:
            name = line.split(": #deps", 1)[0]
            current = deps.setdefault(name, [])
    return deps


def output_of(command):
    words = shlex.split(command)
    for i, word in enumerate(words):
        if word == "-o" and i + 1 < len(words):
            return words[i + 1]
        if word.startswith("-o") and len(word) > 2:
            return word[2:]
    return None


def tidy_configs(folder, memo):
    """The .clang-tidy files clang-tidy may read for a file in FOLDER, nearest first, with content."""
    if folder in memo:
        return memo[folder]
    parent = os.path.dirname(folder)
    found = []
    candidate = os.path.join(folder, ".clang-tidy")
    if os.path.isfile(candidate):
        with open(candidate, "rb") as f:
            found.append((candidate, hashlib.sha256(f.read()).hexdigest()))
    if parent != folder:
        found += tidy_configs(parent, memo)
    memo[folder] = found
    return found


def cache_key(name, entries, tool, build, deps, hashes, configs):
    """The key of NAME's result and the number of files it reads; the key is None when the
    build's records of what it reads are missing or older than one of those files."""
    parts = list(tool)
    inputs = {name}
    made = None
    for entry in entries:
        command = entry.get("command") or shlex.join(entry["arguments"])
        parts += [entry["directory"], command]
        output = output_of(command)
        records = deps.get(output) if output else None
        try:
            built = os.stat(os.path.join(build, output)).st_mtime_ns if records else None
        except OSError:
            built = None
        if built is None:
            return None, len(inputs)
        made = built if made is None else min(made, built)
        inputs.update(os.path.normpath(os.path.join(entry["directory"], r)) for r in records)
    for config, content in tidy_configs(os.path.dirname(name), configs):
        parts += [config, content]
    for path in sorted(inputs):
        try:
            s = os.stat(path)
        except OSError:
            return None, len(inputs)
        # Records older than what they name may miss a header the file now includes.
        content = hashes.of(path, s) if s.st_mtime_ns <= made else None
        if content is None:
            return None, len(inputs)
        parts += [path, content]
    return digest(*parts), len(inputs)


def main():
    args = parse_args()
    database_file = os.path.join(args.database, "compile_commands.json")
    with open(database_file, encoding="utf-8") as f:
        database = json.load(f)
    wanted = re.compile("|".join(args.files))
    os.makedirs(args.cache, exist_ok=True)

    # The version it names, and the very program (a new build of one version may check more).
    binary = os.stat(shutil.which(args.clang_tidy) or args.clang_tidy)
    tool = [subprocess.run([args.clang_tidy, "--version"], stdout=subprocess.PIPE,
                           check=True).stdout, binary.st_size, binary.st_mtime_ns]
    # Every command of a file: clang-tidy checks it once for each.
    files = {}
    for entry in database:
        name = entry["file"]
        if not os.path.isabs(name):
            name = os.path.normpath(os.path.join(entry["directory"], name))
        if wanted.search(name):
            files.setdefault(name, []).append(entry)

    deps = ninja_deps(args.build)
    hashes = ContentHashes(os.path.join(args.cache, "contents.json"))
    configs = {}
    keys = {}
    weights = {}  # the headers a file reads: the longest checks start first
    for name, entries in files.items():
        keys[name], weights[name] = cache_key(name, entries, tool, args.build, deps, hashes,
                                              configs)

    def check(name):
        key = keys[name]
        kept = os.path.join(args.cache, key + ".json") if key else None
        if kept:
            try:
                with open(kept, encoding="utf-8") as f:
                    result = json.load(f)
                return name, result["code"], result["output"], True
            except (OSError, ValueError, KeyError):
                pass
        run = subprocess.run([args.clang_tidy, "-p=" + args.database, "-quiet", name],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
        output = run.stdout.decode("utf-8", "replace")
        if kept and run.returncode >= 0:
            write_atomically(kept, json.dumps({"code": run.returncode, "output": output}))
        return name, run.returncode, output, False

    began = time.monotonic()
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        order = sorted(files, key=lambda name: -weights[name])
        for name, code, output, reused in pool.map(check, order):
            results[name] = (code, output, reused)
    hashes.save()

    # Only this database's results stay: what no file needs any more goes.
    live = {k + ".json" for k in keys.values() if k}
    for entry in os.listdir(args.cache):
        if entry.endswith(".json") and entry != "contents.json" and entry not in live:
            try:
                os.remove(os.path.join(args.cache, entry))
            except OSError:
                pass

    failed = False
    for name in files:
        code, output, _ = results[name]
        sys.stdout.write(output)
        if code != 0:
            failed = True
            sys.stdout.write("%s: clang-tidy exited with %d\n" % (name, code))
    reused = sum(1 for r in results.values() if r[2])
    sys.stderr.write("lint: clang-tidy checked %d files, %d from the cache (%.1f s)\n"
                     % (len(files), reused, time.monotonic() - began))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
