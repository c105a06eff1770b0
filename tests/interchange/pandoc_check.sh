#!/bin/bash
# Outlines exchanged with pandoc, another program that reads and writes OPML
# and Markdown: what bqtool writes, pandoc reads with the same headings and
# text; what pandoc writes from a sample document, bqtool imports with every
# outline. Exits 77 (skipped) when pandoc is not installed.
#
#   pandoc_check.sh BQTOOL
set -euo pipefail
tool="$1"
command -v pandoc >/dev/null || { echo "pandoc not found: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }

# A sample document: three notes, memos down to the fifth heading level,
# Japanese captions and one-paragraph texts (pandoc writes paragraphs as
# paragraphs, so the texts come back line for line). The layered text of
# it is what every import below must give again.
cat > sample.md <<'MD'
# 日記

## 月曜日

晴れ。散歩に出かけた。

### 朝

早起きした。

#### 朝食

パンと牛乳。

## 火曜日

雨のち曇り。

# 仕事

## 会議

議題は三つ。

### 予算

#### 来期

##### 詳細

数字を確認する。

# 買い物

## 食品

## 日用品

石けんと洗剤。
MD
"$tool" import-md sample.md sample.bqn --encoding UTF-8
"$tool" export-layered sample.bqn expected.txt --encoding UTF-8

# 1. Our OPML as pandoc reads it: every note and memo a heading at its
#    depth, every text its paragraph.
"$tool" export-opml sample.bqn ours.opml
pandoc -f opml -t json ours.opml -o ours.json
python3 - ours.json expected.txt <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
def text(inlines):
    out = ""
    for i in inlines:
        t = i["t"]
        if t == "Str": out += i["c"]
        elif t in ("Space", "SoftBreak"): out += " "
    return out
seen = []
for b in doc["blocks"]:
    if b["t"] == "Header": seen.append("." * b["c"][0] + text(b["c"][2]))
    elif b["t"] == "Para": seen.append(text(b["c"]))
expected = open(sys.argv[2], encoding="utf-8", newline="").read().split("\r\n")[:-1]
if seen != expected:
    print("pandoc read our OPML as:", *seen, "expected:", *expected, sep="\n  ")
    sys.exit(1)
PY
echo "ok: pandoc reads our OPML with the same headings and text"

# 2. OPML and Markdown written by pandoc from the sample (pandoc's own
#    Markdown made from our Markdown, and its OPML made from that) import
#    with every outline, caption, level and text.
"$tool" export-md sample.bqn ours.md
pandoc -f commonmark -t commonmark --wrap=preserve ours.md -o pandoc.md
pandoc -s -f commonmark -t opml --wrap=preserve ours.md -o pandoc.opml
for kind in opml md; do
  verb=$([ $kind = opml ] && echo import-opml || echo import-md)
  "$tool" "$verb" "pandoc.$kind" "from-$kind.bqn" --encoding UTF-8
  "$tool" export-layered "from-$kind.bqn" "from-$kind.txt" --encoding UTF-8
  cmp -s expected.txt "from-$kind.txt" || { diff expected.txt "from-$kind.txt" || true; fail "pandoc's $kind"; }
  echo "ok: pandoc's $kind imports with every outline"
done
