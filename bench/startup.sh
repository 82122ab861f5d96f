#!/usr/bin/env bash
# Start-up of the reader, watched from outside on a fresh Xvfb per run, against a bare web view
# that shows the same book (bench/baseline) and against a bare Qt window that shows the splash
# picture (bench/baseline --picture). The reader is the shipped executable itself.
#
#   bash bench/startup.sh [--runs N] [--no-build] [--keep DIR]
#
# Per run, times in ms from the fork of the process, by bench/pixelwatch.c (grabs every 1 ms):
#   reader:   first splash pixel; splash gone; first pixel of the main window; the book's title
#             colour rgb(0,0,153) in the view's top strip
#   baseline: first pixel of its window; the title colour in its top strip
#   picture:  first pixel of the bare picture window
# and the peak of the summed proportional set size (Pss, /proc/<pid>/smaps_rollup) of the
# process and all its descendants (QtWebEngineProcess), sampled every 50 ms until 1.5 s after
# the book was painted; also the peak of its anonymous and shmem part alone.
# Reading, per run, by bench/probe (the same start-up with a driver added) on the program's own
# rendering path and on the engine's GL path: from Page Down sent to the view to the first
# change of the view's pixels, and to the last (the scroll settled); the same for Options >
# Font Size > Larger. The view is grabbed every 1 ms.
# The first web page after the start, per run: bench/probe web sends the reader's view to a page
# of a local web server 2.5 s after the main window shows, as More Free E-Books does; from then
# to the page's colour on screen, against the bare view's start to the same page on screen.
# One round of untimed runs goes first, to fill the page cache.
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs=5
build=1
keep=
while [[ $# -gt 0 ]]; do
    case $1 in
        --runs) runs=$2; shift 2 ;;
        --no-build) build=0; shift ;;
        --keep) keep=$2; shift 2 ;;
        *) echo "usage: $0 [--runs N] [--no-build] [--keep DIR]" >&2; exit 2 ;;
    esac
done

[[ $build == 1 ]] && build_all

results=${keep:-$(mktemp -d /tmp/ambervale-startup.XXXXXX)}
mkdir -p "$results"
trap 'stop_xvfb; [[ -z "$keep" ]] && rm -rf "$results"' EXIT

# Splash: 3675, 3165 twips, 364 x 130 px. Main window: client area at 1740, 2055 twips (116, 137
# px), 559 x 337 px, its menu bar just above; the view at 120, 720 twips (8, 48 px) inside it.
reader_stages=(
    -s splash:differ:255,221,8,8
    -s splash_gone:same:255,221,8,8
    -s main:differ:600,124,4,4
    -s book:colour:124,185,540,80:000099
)
# The baseline's window stands where the reader's client area stands.
baseline_stages=(
    -s window:differ:600,440,4,4
    -s book:colour:116,137,559,80:000099
)
picture_stages=(-s window:differ:255,221,8,8)
# The web page: a block of its own colour at its top.
web_colour=00a050
web_stages=(-s web:colour:124,185,540,80:$web_colour:200)
baseline_web_stages=(-s window:differ:600,440,4,4 -s web:colour:116,137,559,80:$web_colour:200)
watch=("$PIXELWATCH" -i 1000 -m 50 -l 1500 -T 30000)
# The reader's view, below its top strip, on screen.
reading=("$PIXELWATCH" -i 1000 -m 0 -d 25000 -T 30000 -w view:124,185,520,200:1)

run_one() { # name round command...
    local name=$1 round=$2
    shift 2
    start_xvfb
    local out=$results/$name.$round
    if ! "$@" >"$out" 2>"$out.err"; then
        echo "run $name.$round did not complete:" >&2
        cat "$out" >&2
    fi
    stop_xvfb
}

site=$(mktemp -d /tmp/ambervale-site.XXXXXX)
printf '<html><head><title>web</title></head><body style="margin:0"><div style="background:#%s;height:120px">A web page</div></body></html>' \
    "$web_colour" >"$site/page.html"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port" >/dev/null 2>&1 &
server=$!
trap 'stop_xvfb; kill $server 2>/dev/null; rm -rf "$site"; [[ -z "$keep" ]] && rm -rf "$results"' EXIT
page=http://127.0.0.1:$port/page.html
sleep 0.5

echo "load average before: $(load_average) ($(nproc) cores)"
for ((round = 0; round <= runs; round++)); do
    # Round 0 fills the page cache and is not counted. Interleaved, so that a busy moment on the
    # machine falls on all of them alike.
    run_one reader $round "${watch[@]}" "${reader_stages[@]}" -- "$PROGRAM"
    run_one baseline $round "${watch[@]}" "${baseline_stages[@]}" -- "$BASELINE" "$SOURCE_DIR/resources/d.htm"
    run_one read_software $round "${reading[@]}" -- "$PROBE" read
    run_one read_gl $round "${reading[@]}" -- "$PROBE" read --gl
    run_one picture $round "${watch[@]}" "${picture_stages[@]}" -- "$BASELINE" --picture "$SOURCE_DIR/resources/splash.gif"
    run_one web $round "${watch[@]}" "${web_stages[@]}" -- "$PROBE" web "$page"
    run_one baseline_web $round "${watch[@]}" "${baseline_web_stages[@]}" -- "$BASELINE" "$page"
    echo "round $round of $runs done" >&2
done
echo "load average after:  $(load_average)"

/usr/bin/python3 - "$results" "$runs" <<'EOF'
import statistics, sys
results, runs = sys.argv[1], int(sys.argv[2])

def parse(path):
    events, maps, values = {}, [], {}
    for line in open(path):
        f = line.split()
        if not f:
            continue
        if f[0] == 'event':
            events[f[1]] = float(f[2])
        elif f[0] == 'map':
            maps.append(float(f[-1]))
        elif f[0].startswith('pss_'):
            values[f[0]] = int(f[1])
    return events, maps, values

def figures(name):
    rows = []
    for r in range(1, runs + 1):
        try:
            ev, maps, val = parse(f'{results}/{name}.{r}')
        except FileNotFoundError:
            continue
        row = {'pss': val.get('pss_peak_kb', 0) / 1024, 'own': val.get('pss_own_peak_kb', 0) / 1024}
        if 'splash' in ev:
            row['first'] = ev['splash']
            row['first_map'] = maps[0] if maps else None
        if 'window' in ev:
            row['first'] = ev['window']
            row['first_map'] = maps[0] if maps else None
        if 'book' in ev:
            if 'splash_gone' in ev:
                row['closed_to_book'] = ev['book'] - ev['splash_gone']
                row['closed_to_main'] = ev['main'] - ev['splash_gone']
                row['shown_to_book'] = ev['book'] - ev['main']
                if len(maps) >= 2:
                    row['map_to_book'] = ev['book'] - maps[1]
                    row['closed_to_map'] = maps[1] - ev['splash_gone']
            else:
                row['shown_to_book'] = ev['book'] - ev['window']
                if maps:
                    row['map_to_book'] = ev['book'] - maps[0]
            row['start_to_book'] = ev['book']
        rows.append(row)
    return rows

def med(rows, key):
    values = [r[key] for r in rows if r.get(key) is not None]
    return (statistics.median(values), values) if values else (None, [])

reader, baseline, picture = figures('reader'), figures('baseline'), figures('picture')

def web_figures(name, clicked):
    rows = []
    for r in range(1, runs + 1):
        try:
            lines = [l.split() for l in open(f'{results}/{name}.{r}') if l.strip()]
        except FileNotFoundError:
            continue
        t0 = next((float(f[1]) for f in lines if f[0] == 't0'), None)
        ev = {f[1]: float(f[2]) for f in lines if f[0] == 'event'}
        click = next((float(f[1]) for f in lines if f[0] == 'click'), None)
        if 'web' not in ev:
            continue
        start = (click - t0) if clicked and click is not None and t0 is not None else 0.0
        rows.append({'web': ev['web'] - start})
    return rows

web, baseline_web = web_figures('web', True), web_figures('baseline_web', False)
print(f'\nruns counted: reader {len(reader)}, baseline {len(baseline)}')
print('medians in ms (all runs in brackets); memory in MiB of summed Pss\n')

def line(label, key, rows, unit='ms'):
    m, values = med(rows, key)
    if m is None:
        print(f'  {label:<52} n/a')
        return None
    print(f'  {label:<52} {m:8.1f} {unit}   [{", ".join(f"{v:.0f}" for v in values)}]')
    return m

print('reader (the built ambervale)')
r_first = line('(a) start -> first splash pixel', 'first', reader)
line('    start -> splash window mapped', 'first_map', reader)
line('(b) splash gone -> book painted', 'closed_to_book', reader)
line('    splash gone -> main window mapped', 'closed_to_map', reader)
line('    splash gone -> first main window pixel', 'closed_to_main', reader)
r_shown = line('    first main window pixel -> book painted', 'shown_to_book', reader)
r_map = line('    main window mapped -> book painted', 'map_to_book', reader)
line('    start -> book painted', 'start_to_book', reader)
r_pss = line('(c) peak Pss of the process tree', 'pss', reader, 'MiB')
r_own = line('    peak anonymous + shmem Pss ("own")', 'own', reader, 'MiB')
print('picture (bench/baseline --picture: a bare Qt window with the splash picture)')
p_first = line('    start -> first window pixel', 'first', picture)
print('the first web page after the start')
w_click = line('    reader: sent to the page -> page painted', 'web', web)
w_bare = line('    bare view: start -> the same page painted', 'web', baseline_web)
print('baseline (bench/baseline: a bare QWebEngineView with the book)')
b_first = line('    start -> first window pixel', 'first', baseline)
line('    start -> window mapped', 'first_map', baseline)
b_shown = line('    first window pixel -> book painted', 'shown_to_book', baseline)
b_map = line('    window mapped -> book painted', 'map_to_book', baseline)
line('    start -> book painted', 'start_to_book', baseline)
b_pss = line('    peak Pss of the process tree', 'pss', baseline, 'MiB')
b_own = line('    peak anonymous + shmem Pss ("own")', 'own', baseline, 'MiB')

def ratio(a, b):
    return a / b if a is not None and b else None

def reading(name):
    """Per run: ms from each step sent to the view's first and last change after it."""
    rows = []
    for r in range(1, runs + 1):
        try:
            lines = [l.split() for l in open(f'{results}/{name}.{r}') if l.strip()]
        except FileNotFoundError:
            continue
        t0 = next((float(f[1]) for f in lines if f[0] == 't0'), None)
        # Each step's changes end where the next step (or the quit, which unmaps the window) begins.
        steps = [(f[0], float(f[1]) - t0) for f in lines if f[0] in ('pagedown', 'larger', 'quit') and t0 is not None]
        changes = [float(f[2]) for f in lines if f[0] == 'change']
        row = {}
        for i, (step, at) in enumerate(steps[:-1]):
            until = steps[i + 1][1]
            after = [c - at for c in changes if at < c < until]
            if after:
                row[step + '_first'], row[step + '_last'] = after[0], after[-1]
        scrolled = [f[1] for f in lines if f[0] == 'scrolled']
        if scrolled and float(scrolled[0]) <= 0:
            row.pop('pagedown_first', None), row.pop('pagedown_last', None)
        rows.append(row)
    return rows

soft, gl = reading('read_software'), reading('read_gl')
print(f'\nreading (bench/probe read: software runs {len(soft)}, GL runs {len(gl)})')
read_figures = {}
for key, label in [('pagedown_first', 'Page Down -> first scrolled pixel'),
                   ('pagedown_last', 'Page Down -> scroll settled'),
                   ('larger_first', 'Font Size > Larger -> first re-laid pixel'),
                   ('larger_last', 'Font Size > Larger -> re-laid text settled')]:
    print(f'  {label}')
    read_figures[key] = (line('    software (the program\'s path)', key, soft),
                         line('    GL (the engine\'s GL path)', key, gl))

print('\nfigures against the bare view and the goals (medians)')
print(f'  {"":<46} {"reader":>9} {"bare view":>9} {"ratio":>7}  goal')
def goal(label, value, bare, limit, unit, compare='value'):
    """compare: 'value' holds the reader's figure to the limit, 'ratio' its ratio to the bare view."""
    q = ratio(value, bare)
    checked = q if compare == 'ratio' else value
    shown = lambda v, u: 'n/a' if v is None else f'{v:.1f}{u}'
    goal_text = f'<= {limit:g} x bare view' if compare == 'ratio' else f'<= {limit:g}{unit}'
    verdict = 'n/a   ' if checked is None else 'met   ' if checked <= limit else 'MISSED'
    print(f'  {label:<46} {shown(value, unit):>9} {shown(bare, unit):>9} '
          f'{"n/a" if q is None else f"{q:.3f}":>7}  {goal_text:<24} {verdict}')
goal('start -> first splash pixel (bare: picture window)', r_first, p_first, 1.25, ' ms', 'ratio')
goal('splash gone -> book painted (bare: start -> book)', med(reader, 'closed_to_book')[0],
     med(baseline, 'start_to_book')[0], 0.1, ' ms', 'ratio')
goal('first web page: sent -> painted (bare: start -> page)', w_click, w_bare, 1.5, ' ms', 'ratio')
goal('peak Pss of the process tree, book read', r_pss, b_pss, 0.35, ' MiB', 'ratio')
goal('main window mapped -> book painted', r_map, b_map, 0.25, ' ms', 'ratio')
goal('main window first pixel -> book painted', r_shown, b_shown, 0.25, ' ms', 'ratio')
goal('peak own memory (anonymous + shmem Pss)', r_own, b_own, 0.85, ' MiB', 'ratio')
print(f'\n  {"reading, software against GL":<46} {"software":>9} {"GL":>9} {"ratio":>7}  goal')
for key, label in [('pagedown_first', 'Page Down -> first scrolled pixel'),
                   ('pagedown_last', 'Page Down -> scroll settled'),
                   ('larger_first', 'Larger -> first re-laid pixel'),
                   ('larger_last', 'Larger -> re-laid text settled')]:
    s_, g_ = read_figures[key]
    q = ratio(s_, g_)
    verdict = 'n/a   ' if s_ is None or g_ is None else 'met   ' if s_ <= g_ else 'MISSED'
    print(f'  {label:<46} {"n/a" if s_ is None else f"{s_:.1f} ms":>9} {"n/a" if g_ is None else f"{g_:.1f} ms":>9} '
          f'{"n/a" if q is None else f"{q:.3f}":>7}  {"<= the GL path":<24} {verdict}')
print('\nPss shares a library\'s pages among every process on the machine that maps it, so its\n'
      'file-backed part shrinks while other programs using Qt WebEngine run; the anonymous and\n'
      'shmem part ("own") does not. Timings stretch when the machine is busy: see the load average.')
EOF
