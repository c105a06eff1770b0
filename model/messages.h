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

// Note file commands: failures of a save or a load, and file names.
inline constexpr const char* kNoteFileNotSaved = "ファイルに保存できませんでした";
inline constexpr const char* kNoteFileNotRead = "ファイルを読み込めませんでした";
inline constexpr const char* kNoteFileProblems = "ファイルの一部が正しくないため、読み込めなかった部分があります";
inline constexpr const char* kNoteFileProblemLine = "行目: ";
inline constexpr const char* kNoteFileMoreProblems = "ほかの問題の数: ";
inline constexpr const char* kFileNameUnmappable =
    "ファイル名にShift_JISで表せない文字があるため、次回の起動時には開けません: ";

// The rest of the program's message table.
inline constexpr const char* kNotLayeredText = "階層付きテキストではありません";
inline constexpr const char* kNotLayeredTextDropped = "階層付きテキストではありません。";
// "「" memo caption "」で使用されているファイルです"
inline constexpr const char* kFileLinkedByOpen = "「";
inline constexpr const char* kFileLinkedByClose = "」で使用されているファイルです";
inline constexpr const char* kPasteLayeredAtEnd =
    "階層付きテキストを貼り付けます。\r\n階層を維持したまま新規メモとして貼り付ける場合は「はい」を、\r\n"
    "階層を解除して選択メモの末尾に貼り付ける場合は「いいえ」を、\r\n貼り付けを取り消す場合は「取消」を選択してください。";
inline constexpr const char* kPasteLayeredNewMemo =
    "階層付きテキストを貼り付けます。\r\n階層を維持したまま新規メモとして貼り付ける場合は「はい」を、\r\n"
    "階層を解除して新規メモに貼り付ける場合は「いいえ」を、\r\n貼り付けを取り消す場合は「取消」を選択してください。";
inline constexpr const char* kPasteLayeredChild =
    "階層付きテキストを貼り付けます。\r\n階層を維持したまま貼り付ける場合は「はい」を、\r\n"
    "階層を解除して貼り付ける場合は「いいえ」を、\r\n貼り付けを取り消す場合は「取消」を選択してください。";
inline constexpr const char* kTempDirInvalid = "テンポラリフォルダが不正です。\r\n設定を見直してください。";
inline constexpr const char* kTempDirMissing = "テンポラリフォルダが存在しません。\r\n設定を見直してください。";
inline constexpr const char* kNoExternalEditor = "外部エディタが設定されていません。\r\n設定を見直してください。";
// note title "を削除しますか？"
inline constexpr const char* kDeleteNoteQuestion = "を削除しますか？";
// "”" key name "”で使用されているキーです"
inline constexpr const char* kKeyUsedByOpen = "”";
inline constexpr const char* kKeyUsedByClose = "”で使用されているキーです";
inline constexpr const char* kResetSettings = "設定を初期化してBranchQuillを終了します";

// Text files read into memos (file links, dropped files, layered text).
inline constexpr const char* kTextFileNotRead = "テキストファイルを読み込めませんでした";
inline constexpr const char* kTextFileTooLarge = "ファイルが大きすぎるため読み込めません（256MBまで）";

// The command catalogue "icon.dat" (problems are shown with their line).
inline constexpr const char* kCatalogueNotRead = "コマンド一覧（icon.dat）を読み込めませんでした";
inline constexpr const char* kCatalogueNoPeriod =
    "ピリオドで始まらない行があるため、ここから後を読み込みませんでした（ツールバーの一覧は空になります）";
inline constexpr const char* kCatalogueIncomplete = "6行そろっていない項目があるため、読み込みませんでした";
inline constexpr const char* kCatalogueNotNumber = "数値であるべき行が数値ではないため、この項目は読み込みませんでした";

// The drop menu's add commands, when the dropped file cannot be read (the
// memo is made anyway, without text; the system's reason follows).
inline constexpr const char* kDroppedFileUnreadable = "ドロップされたファイルを読み込めませんでした";
// A memo captioned with a file's name (the characters follow).
inline constexpr const char* kFileNameCaptionLost =
    "ファイル名にShift_JISで表せない文字があるため、メモのタイトルでは「?」にしました: ";

// A window restored from the settings that would not have been on a screen
// (the place before and after follow).
inline constexpr const char* kMainWindowFitted = "ウィンドウが画面に収まるよう、位置と大きさを直しました: ";
inline constexpr const char* kMemoViewFitted = "メモビューが画面に収まるよう、位置と大きさを直しました: ";

}  // namespace bq::msg
