// Every message text the program shows, in one place (UTF-8; the UI shows
// them as they are, the core converts with sj() where it needs bytes).
#pragma once

namespace bq::msg {

inline constexpr const char* kNotBqnFormat = "BranchQuill形式ではありません";
inline constexpr const char* kBqnTooOld = "BranchQuillのデータ形式が古いため読み込めません";
inline constexpr const char* kSaveChanges = "メモが変更されています\r\n保存しますか？";
inline constexpr const char* kEmptyNoteCannotBeSaved = "空のノートは保存できません";
inline constexpr const char* kInvalidIndex = "不正なインデックス";

// Memo details (the byte count and the character count follow each label).
inline constexpr const char* kMemoDetailsSize = "メモサイズ   : ";
inline constexpr const char* kMemoDetailsSizeUnit = " byte";
inline constexpr const char* kMemoDetailsChars = "文字数       : ";
inline constexpr const char* kMemoDetailsCharsUnit = " 字";

// Note file problems (each shown with its line number) and linked files.
inline constexpr const char* kNoteFileNoActiveNote = "3行目（アクティブなノートの番号）がありません";
inline constexpr const char* kNoteFileActiveNoteNotNumber = "アクティブなノートの番号が数値ではありません";
inline constexpr const char* kNoteFileNoSeparator = "ノート番号とタイトルの区切り「-:::-」がないため、このメモは読み込みませんでした";
inline constexpr const char* kNoteFileNotNumber = "数値であるべき行が数値ではないため、このメモは読み込みませんでした";
inline constexpr const char* kNoteFileBlockTruncated = "ファイルがメモの途中で終わっているため、このメモは読み込みませんでした";
inline constexpr const char* kNoteFileEndMissingAtEof =
    "メモの終わり「>>>EOM;」がありません。ファイルの終わりまでをこのメモの本文としました";
inline constexpr const char* kNoteFileEndMissingBeforeNext =
    "メモの終わり「>>>EOM;」がありません。次のメモの前までをこのメモの本文としました";
inline constexpr const char* kNoteFileLinkUnreadable = "リンク先のファイルを読み込めないため、リンクのないメモとしました";
inline constexpr const char* kLinkedFileNotWritten = "リンク先のファイルに保存できませんでした";
inline constexpr const char* kLinkedFileChangedElsewhere =
    "リンク先のファイルが他のプログラムで変更されているため、上書きしませんでした";

}  // namespace bq::msg
