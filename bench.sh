#!/usr/bin/env bash
# Builds the benchmarks in Release and prints their table, then the ratios
# that matter: FormatNum over std::to_chars, and our start-up over a bare window.
# Recalc is measured twice: on the x87 and, from a second build (build-release-soft),
# on the software extended arithmetic.
source "$(dirname "$0")/scripts/common.sh"
ensure_packages "${BASE_PACKAGES[@]}" libbenchmark-dev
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
"$ROOT/build-release-soft/bench/bench_core" --benchmark_filter='^BM_Recalc$' \
  --benchmark_out="$out/soft.json" --benchmark_out_format=json
python3 - "$out/core.json" "$out/window.json" "$out/soft.json" <<'PY'
import json, re, sys
t = {}
for f in sys.argv[1:]:
    prefix = "soft:" if f.endswith("soft.json") else ""
    for b in json.load(open(f))["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue  # repeated runs: the median stands for them
        name = re.sub(r"/(iterations|repeats|min_time):[0-9.]+|/manual_time", "", b["run_name"])
        t[prefix + name] = b["real_time"], b["time_unit"]
def ns(name):
    v, unit = t[name]
    return v * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
print()
print("Ratios (target):")
for arg, what in ((0, "report values"), (1, "random bits")):
    r = ns(f"BM_FormatNum/{arg}") / ns(f"BM_ToChars17/{arg}")
    print(f"  FormatNum / to_chars, {what}: {r:.2f}  (<= 2)")
print(f"  Recalc: {ns('BM_Recalc'):.1f} ns  (< 100 ns)")
print(f"  Recalc, software extended arithmetic: {ns('soft:BM_Recalc') / 1e3:.2f} us  (< 2 us)")
print(f"  slot change: {ns('BM_SlotChange') / 1e3:.1f} us  (< 1000 us)")
r = ns("BM_StartToFirstReport/1") / ns("BM_StartToFirstReport/0")
print(f"  start to first report / bare window: {r:.2f}  (<= 1.3)")
print(f"  save + export: {ns('BM_SaveAndExport') / 1e6:.2f} ms  (< 10 ms); load: {ns('BM_Load') / 1e3:.1f} us  (< 1000 us)")
PY
(source "$ROOT/scripts/web.sh" && ensure_packages "${WEB_PACKAGES[@]}" "${BROWSER_PACKAGES[@]}" && build_web -DDIZ_WITH_TESTS=OFF >/dev/null && /usr/bin/python3 "$ROOT/bench/page_bench.py" --page "$ROOT/build-web/web" --single "$ROOT/build-web/dist/diz.html")  # the page's first report beside a blank page, its slot change
