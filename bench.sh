#!/usr/bin/env bash
# Builds the benchmarks in Release and prints their table, then the ratios
# that matter: FormatNum over std::to_chars, our start-up over a bare window,
# and the catalogue's CSV read under node over the same read natively.
# Recalc is measured twice: on the x87 and, from a second build (build-release-soft),
# on the software extended arithmetic; on the x87 also beside the model as it
# was before its trace (bench/model_before_trace.h), and with a trace attached.
# The CSV read is a program of its own (bench/bench_csv_read.cpp), built
# natively and, in a Release build of the browser edition (build-web-release),
# for node. Last, the browser edition (build-web): what its WebAssembly module
# holds, and its first report beside a blank page, its slot change and its
# sizes; ./bench.sh --web prints that part alone.
source "$(dirname "$0")/scripts/common.sh"
source "$ROOT/scripts/web.sh"

# The browser edition: the module's size, sections and largest functions
# (bench/wasm_contents.py), then bench/page_bench.py.
page_bench() {
  ensure_packages "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}"
  build_web -DDIZ_WITH_TESTS=OFF >/dev/null 2> >(grep -v '^configure: ' >&2)
  echo
  python3 -B "$ROOT/bench/wasm_contents.py" "$ROOT/build-web/web/diz.wasm" \
    --symbols "$ROOT/build-web/diz.wasm.symbols"
  /usr/bin/python3 "$ROOT/bench/page_bench.py" --page "$ROOT/build-web/web" \
    --single "$ROOT/build-web/dist/diz.html"
}
if [ "${1:-}" = "--web" ]; then
  page_bench
  exit
fi
ensure_packages "${BASE_PACKAGES[@]}" libbenchmark-dev "${WEB_PACKAGES[@]}" libfast-float-dev
configure_and_build "$ROOT/build-release" -DCMAKE_BUILD_TYPE=Release -DDIZ_WITH_BENCH=ON \
  -DDIZ_WITH_TESTS=OFF >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export XDG_RUNTIME_DIR="$out"
chmod 700 "$out"
"$ROOT/build-release/bench/bench_core" --benchmark_out="$out/core.json" --benchmark_out_format=json
QT_QPA_PLATFORM=offscreen "$ROOT/build-release/bench/bench_window" \
  --benchmark_out="$out/window.json" --benchmark_out_format=json
configure_and_build "$ROOT/build-release-soft" -DCMAKE_BUILD_TYPE=Release -DDIZ_WITH_BENCH=ON \
  -DDIZ_WITH_TESTS=OFF -DDIZ_WITH_WINDOW=OFF -DDIZ_SOFT_EXTENDED=ON >/dev/null
"$ROOT/build-release-soft/bench/bench_core" --benchmark_filter='^BM_Recalc(/|$)' \
  --benchmark_out="$out/soft.json" --benchmark_out_format=json
"$ROOT/build-release/bench/bench_csv_read" >"$out/csv-native.txt"
emcmake cmake -S "$ROOT" -B "$ROOT/build-web-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DDIZ_WITH_WINDOW=OFF \
  -DDIZ_WITH_TESTS=OFF -DDIZ_WITH_BENCH=ON >/dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build "$ROOT/build-web-release" -j "$JOBS" --target bench_csv_read >/dev/null
node "$ROOT/build-web-release/bench/bench_csv_read.js" >"$out/csv-node.txt"
python3 - "$out/core.json" "$out/window.json" "$out/soft.json" "$out/csv-native.txt" \
  "$out/csv-node.txt" <<'PY'
import json, re, sys
t = {}
csv = {}
for f in sys.argv[1:]:
    if f.endswith(".txt"):  # the CSV read: one JSON object a line, medians in microseconds
        where = "node" if f.endswith("node.txt") else "native"
        for line in open(f):
            b = json.loads(line)
            csv[where, b["name"]] = b["median_us"]
        continue
    prefix = "soft:" if f.endswith("soft.json") else ""
    for b in json.load(open(f))["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue  # repeated runs: the median stands for them
        name = re.sub(r"/(iterations|repeats|min_time):[0-9.]+|/manual_time", "", b["run_name"])
        t[prefix + name] = b["real_time"], b["cpu_time"], b["time_unit"]
# Wall-clock time; or the thread's CPU time, which leaves out the time that
# other programs on a shared machine held the processor.
def ns(name, clock="real"):
    real, cpu, unit = t[name]
    return (cpu if clock == "cpu" else real) * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
print()
print("Catalogue CSV read (bench_csv_read, median of 9 rounds, us per read):")
for name, what in (("csv_read/builtin", "built-in table"), ("csv_read/full_digits", "17-digit reals")):
    print(f"  {what}: native {csv['native', name]:.1f}, node {csv['node', name]:.1f}")
print()
print("Ratios (target):")
for arg, what in ((0, "report values"), (1, "random bits")):
    r = ns(f"BM_FormatNum/{arg}", "cpu") / ns(f"BM_ToChars17/{arg}", "cpu")
    wall = ns(f"BM_FormatNum/{arg}") / ns(f"BM_ToChars17/{arg}")
    print(f"  FormatNum / to_chars, {what}: {r:.2f} in CPU time, {wall:.2f} by the clock  (<= 1.0)")
for name, what in (("csv_read/builtin", "built-in table"), ("csv_read/full_digits", "17-digit reals")):
    r = csv["node", name] / csv["native", name]
    print(f"  catalogue CSV read under node / native, {what}: {r:.1f}")
print(f"  Recalc: {ns('BM_Recalc'):.1f} ns  (< 100 ns)")
r = ns("BM_Recalc") / ns("BM_RecalcBeforeTrace")
print(f"  Recalc with the trace off / the model before its trace, same run: {r:.2f}"
      f" ({ns('BM_Recalc'):.1f} ns / {ns('BM_RecalcBeforeTrace'):.1f} ns; as fast: 1.00 +- 0.05)")
print(f"  Recalc with the trace on: {ns('BM_RecalcTraced'):.1f} ns")
print(f"  explanation of one report: {ns('BM_Explain') / 1e3:.1f} us  (< 100 us)")
print(f"  undo of a store (with its redo) in the 90-slot catalogue: {ns('BM_UndoStore') / 2e3:.2f} us  (< 1000 us)")
print(f"  Recalc, software extended arithmetic: {ns('soft:BM_Recalc') / 1e3:.2f} us  (< 2 us)")
print(f"  slot change: {ns('BM_SlotChange') / 1e3:.1f} us  (< 1000 us)")
print(f"  catalogue list opened, 90 rows to the first paint: {ns('BM_OpenCatalogueList') / 1e6:.1f} ms  (< 50 ms)")
r = ns("BM_StartToFirstReport/1") / ns("BM_StartToFirstReport/0")
print(f"  start to first report / bare window: {r:.2f}  (<= 1.3)")
print(f"  save + export: {ns('BM_SaveAndExport') / 1e6:.2f} ms  (< 10 ms); load: {ns('BM_Load') / 1e3:.1f} us  (< 1000 us)")
PY
page_bench
