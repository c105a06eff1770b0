// The benchmarks' document: 100,000 memos (about 47 MB as a note file) with
// mixed Japanese and ASCII captions of about 20 characters, five body lines
// of about 60 characters per memo, depth up to 6, in four notes.
#pragma once

#include <unistd.h>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/document.h"

namespace bq::bench {

// Fragments of 5 characters each, a quarter of them Japanese.
inline const std::vector<std::string>& fragments() {
    static const std::vector<std::string> f = [] {
        std::vector<std::string> v;
        for (const char* s : {"議事録の件", "今週の予定", "アイデア帳", "reply", "draft", "todo ", "notes", "memo1",
                              "ideas", "plan ", "later", "check"})
            v.push_back(sj(s));
        return v;
    }();
    return f;
}

inline std::string text(std::mt19937& rng, int chars) {
    const auto& f = fragments();
    std::string s;
    for (int i = 0; i < chars; i += 5) s += f[rng() % f.size()];
    return s;
}

inline void buildDocument(Document& doc, int memos) {
    std::mt19937 rng(11);
    int tabcount = 0;
    TreeView* tv = &doc.note(0).tree;
    doc.setTitle(0, sj("最初のノート"));
    TreeNode* prev = nullptr;
    int level = 0;
    for (int i = 0; i < memos; ++i) {
        if (i > 0 && i % (memos / 4) == 0) {  // four notes
            tv = &doc.addNote(sj("ノート") + std::to_string(i), tabcount).tree;
            prev = nullptr;
            level = 0;
        }
        int want = prev ? static_cast<int>(rng() % 6) : 0;
        if (want > level + 1) want = level + 1;
        TreeNode* n;
        if (!prev) {
            n = tv->Add(nullptr, text(rng, 20));
        } else if (want > level) {
            n = tv->AddChild(prev, text(rng, 20));
        } else {
            TreeNode* s = prev;
            for (int l = level; l > want; --l) s = s->parent();
            n = tv->Add(s, text(rng, 20));
        }
        newMemo(n);
        for (int j = 0; j < 5; ++j) n->data()->FText.push_back(text(rng, 60));
        n->setImageIndex(i % 9);
        prev = n;
        level = want;
    }
}

struct TempFile {
    TempFile() {
        std::string pattern = "/tmp/bq_bench_XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) ::close(fd);
        path = pattern;
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string path;
};

}  // namespace bq::bench
