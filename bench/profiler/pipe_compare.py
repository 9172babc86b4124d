"""The profiler on its standard input through a pipe, against the profiler on
the file and against GNU datamash through the same pipe: `cat` of the file and
`gzip -dc` of its `gzip -1` copy as producers, the producer pinned to one core
and the tool to another, every command once per round, in alternation. Prints
per file the median wall times, from the producer's start to the end of both,
and the median over the rounds of each pair's time ratio.
Usage: pipe_compare.py --profiler P [--data D] [--kinds integers,decimals,mix]
       [--count 10000000] [--runs 5] [--core 14] [--producer-core 11]"""

import argparse
import statistics
import subprocess
import time
from pathlib import Path


def timed(producer, consumer):
    """Seconds from the producer's start to the end of both, and the consumer's output;
    a producer alone writes to /dev/null, a consumer alone reads its file itself."""
    start = time.perf_counter()
    output = ""
    if consumer is None:
        subprocess.run(producer, stdout=subprocess.DEVNULL, check=True)
    elif producer is None:
        output = subprocess.run(consumer, capture_output=True, text=True).stdout
    else:
        feed = subprocess.Popen(producer, stdout=subprocess.PIPE)
        output = subprocess.run(consumer, stdin=feed.stdout, capture_output=True, text=True).stdout
        feed.stdout.close()
        feed.wait()
    return time.perf_counter() - start, output


def result_of(output):
    for line in output.splitlines():
        if line.startswith("Sample stddev:"):
            return line.split(":", 1)[1].strip()
    return output.strip()


def generate(writer, directory, kind, count):
    path = directory / f"pipe_{kind}_{count}.txt"
    if not path.exists():
        with open(path, "wb") as out:
            subprocess.run([writer, "--lines", kind, "1", str(count)], stdout=out, check=True)
    gz = path.with_name(path.name + ".gz")
    if not gz.exists():
        with open(gz, "wb") as out:
            subprocess.run(["gzip", "-1", "-c", str(path)], stdout=out, check=True)
    return path, gz


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--profiler", required=True)
    parser.add_argument("--writer", help="write_shaped_file (default: the one of the profiler's build tree)")
    parser.add_argument("--data", default="/tmp/zorbel-profiler-bench")
    parser.add_argument("--kinds", default="integers,decimals,mix")
    parser.add_argument("--count", type=int, default=10_000_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, default=14)
    parser.add_argument("--producer-core", type=int, default=11)
    args = parser.parse_args()
    profiler = str(Path(args.profiler).resolve())
    writer = args.writer or str(Path(profiler).parents[1] / "reference" / "write_shaped_file")
    directory = Path(args.data)
    directory.mkdir(parents=True, exist_ok=True)
    tool = ["taskset", "-c", str(args.core)]
    feed = ["taskset", "-c", str(args.producer_core)]
    print(f"{args.runs} rounds per file; tools on core {args.core}, producers on core {args.producer_core}")
    print("| file | profiler on the file | `cat` alone | `cat` \\| profiler | ratio to the file | `gzip -dc` alone "
          "| `gzip -dc` \\| profiler | `gzip -dc` \\| datamash | ratio to the larger of gzip alone and the file "
          "| datamash / profiler through gzip |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for kind in args.kinds.split(","):
        path, gz = generate(writer, directory, kind, args.count)
        commands = {
            "file": (None, tool + [profiler, str(path)]),
            "cat": (feed + ["cat", str(path)], None),
            "cat_profiler": (feed + ["cat", str(path)], tool + [profiler, "/dev/stdin"]),
            "gzip": (feed + ["gzip", "-dc", str(gz)], None),
            "gzip_profiler": (feed + ["gzip", "-dc", str(gz)], tool + [profiler, "/dev/stdin"]),
            "gzip_datamash": (feed + ["gzip", "-dc", str(gz)], tool + ["datamash", "sstdev", "1"]),
        }
        times = {name: [] for name in commands}
        results = {}
        for name, (producer, consumer) in commands.items():  # a warm-up round
            timed(producer, consumer)
        for _ in range(args.runs):
            for name, (producer, consumer) in commands.items():
                seconds, output = timed(producer, consumer)
                times[name].append(seconds)
                results[name] = result_of(output)
        med = {name: statistics.median(t) for name, t in times.items()}

        def ratio(a, b):
            return statistics.median(x / y for x, y in zip(a, b))

        larger = [max(g, f) for g, f in zip(times["gzip"], times["file"])]
        same = results["file"] == results["cat_profiler"] == results["gzip_profiler"]
        print(f"| {kind} {args.count // 1_000_000}M | {med['file']:.3f} s | {med['cat']:.3f} s "
              f"| {med['cat_profiler']:.3f} s | {ratio(times['cat_profiler'], times['file']):.2f}× "
              f"| {med['gzip']:.3f} s | {med['gzip_profiler']:.3f} s | {med['gzip_datamash']:.3f} s "
              f"| {ratio(times['gzip_profiler'], larger):.2f}× "
              f"| {ratio(times['gzip_datamash'], times['gzip_profiler']):.2f}× |"
              + ("" if same else f" results differ: {results}"))


if __name__ == "__main__":
    main()
