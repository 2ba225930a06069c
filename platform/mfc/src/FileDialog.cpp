// File choosers: chooseFile (a non-native QFileDialog in window mode, @file in batch mode, with
// the overwrite question), GetSaveFileNameA/GetOpenFileNameA on OPENFILENAME, and CFileDialog.
#include "Modal.h"
#include "Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <afxdlgs.h>
#include <cstring>
#include <memory>
#include <mfc/FileChooser.h>
#include <mfc/ModalDriver.h>

using namespace mfc::detail;

namespace {

// The chooser's own texts take the wording of Qt's file dialog, so that Qt's translations (which
// the host loads for the user's locale) cover them.
QString fileDialogText(const char* text)
{
    return QCoreApplication::translate("QFileDialog", text);
}

// Also heads the overwrite question and the message about a name that is too long, so that they
// carry the chooser's title.
std::string defaultTitle(const mfc::FileChooserRequest& r)
{
    if (!r.title.empty())
        return r.title;
    return fileDialogText(r.save ? "Save As" : "Open").toStdString();
}

// The type list's entry for a filter: its description with its patterns in parentheses, once
// ("Text - Dateien (*.txt)" for "*.txt" stays as it is).
QString nameFilter(const std::string& text, const std::string& pattern)
{
    const QString raw = QString::fromStdString(pattern);
    QString patterns = raw;
    patterns.replace(';', ' ');
    QString description = QString::fromStdString(text);
    // Both spellings are tried because a description may list its patterns with semicolons or with
    // spaces. "Data (*.txt;*.csv)" for "*.txt;*.csv" is cut to "Data" and becomes "Data (*.txt
    // *.csv)", the form in which Qt reads the patterns.
    for (const QString& shown : {'(' + raw + ')', '(' + patterns + ')'}) {
        if (description.endsWith(shown)) {
            description.chop(shown.size());
            while (description.endsWith(' '))
                description.chop(1);
            break;
        }
    }
    return description + " (" + patterns + ')';
}

std::string absolute(std::string_view path)
{
    QString p = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    // mid(1) drops the tilde and keeps the slash, so ~/a.txt becomes the home folder followed by
    // /a.txt.
    if (p.startsWith(QLatin1String("~/")))
        p = QDir::homePath() + p.mid(1);
    // cleanPath also drops a trailing slash, so typedPath has to put it back where it marks a
    // folder.
    return QDir::cleanPath(QFileInfo(p).absoluteFilePath()).toStdString();
}

// Whether the bytes are UTF-8, the host's code page: anything else would become U+FFFD on its
// way to the file system and name another file.
bool inHostCodePage(std::string_view path)
{
    const QByteArrayView bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The extension a name without one gets: the default extension, or the selected filter's. A
// folder keeps its name, so that it is refused as a folder.
std::string completed(const std::string& path, const mfc::FileChooserRequest& r)
{
    QFileInfo info(QString::fromStdString(path));
    // Any suffix counts, so report.v2 stays as it is even when the default extension is txt.
    if (!info.suffix().isEmpty() || path.empty() || path.back() == '/' || info.isDir())
        return path;
    std::string ext = r.defaultExtension;
    if (ext.empty() && r.extensionFromFilter && r.filterIndex >= 0 &&
        r.filterIndex < static_cast<int>(r.filters.size())) {
        std::string pattern = r.filters[static_cast<size_t>(r.filterIndex)].second;
        // Of "*.txt;*.log" the first pattern counts and gives txt. "*.*" gives nothing, since a
        // wildcard names no single extension.
        pattern = pattern.substr(0, pattern.find(';'));
        if (pattern.rfind("*.", 0) == 0 && pattern.find_first_of("*?", 2) == std::string::npos)
            ext = pattern.substr(2);
    }
    return ext.empty() ? path : path + "." + ext;
}

// The path a typed name stands for: absolute, with its extension completed. A name in double
// quotes (\" and \\ escaped) is taken as it is, without an extension added, as the system's
// chooser does; a name that ends in a slash stays a folder.
std::string typedPath(std::string_view typed, const mfc::FileChooserRequest& r)
{
    const bool folder = !typed.empty() && typed.back() == '/';
    if (typed.size() >= 2 && typed.front() == '"' && typed.back() == '"') {
        std::string name;
        // The bounds leave out both quotes. A backslash is dropped and the character after it
        // taken literally, unless that character is the closing quote: "a\"b" yields a"b.
        for (std::size_t i = 1; i + 1 < typed.size(); ++i) {
            if (typed[i] == '\\' && i + 2 < typed.size())
                ++i;
            name += typed[i];
        }
        return absolute(name) + (name.size() > 1 && name.back() == '/' ? "/" : "");
    }
    const std::string path = absolute(typed);
    return folder ? path + "/" : completed(path, r);
}

// Whether the chosen path may be taken: existing folders never, existing files after a question.
bool acceptable(const std::string& path, const mfc::FileChooserRequest& r, std::string* error)
{
    QFileInfo info(QString::fromStdString(path));
    // A trailing slash makes the path a folder even if nothing exists there.
    if (info.isDir() || (!path.empty() && path.back() == '/')) {
        *error = (path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path) +
                 " is a folder";
        return false;
    }
    if (!r.save && r.mustExist && !info.exists()) {
        *error = path + " does not exist";
        return false;
    }
    if (r.save && r.overwritePrompt && info.exists()) {
        const std::string q = fileDialogText("%1 already exists.\nDo you want to replace it?")
                                  .arg(QString::fromStdString(path))
                                  .toStdString();
        // False with *error left empty means that the user said no: both callers then go on with
        // the chooser and show no message.
        if (MessageBoxA(nullptr, q.c_str(), defaultTitle(r).c_str(), MB_YESNO | MB_ICONWARNING) !=
            IDYES)
            return false;
    }
    return true;
}

// Qt's own dialog for the request, its type list and its start.
std::unique_ptr<QFileDialog> makeDialog(const mfc::FileChooserRequest& request)
{
    auto dialog =
        std::make_unique<QFileDialog>(nullptr, QString::fromStdString(defaultTitle(request)));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // acceptable asks about overwriting instead, once the extension has been added; Qt would ask
    // about the name as typed.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const auto& [text, pattern] : request.filters)
        filters << nameFilter(text, pattern);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        dialog->selectNameFilter(filters.value(request.filterIndex));
    }
    if (!request.initialPath.empty()) {
        QFileInfo info(QString::fromStdString(request.initialPath));
        // A folder only sets where the dialog starts; anything else is also preselected as the
        // file name.
        if (info.isDir())
            dialog->setDirectory(info.absoluteFilePath());
        else
            dialog->selectFile(info.absoluteFilePath());
    }
    return dialog;
}

// The batch chooser answers from @file lines; its Qt dialog, which takes more than the rest of a
// small export to build (a file system model, icons, Qt's settings), is made only when a picture
// of it is asked for.
class ChooserModal : public ModalSession
{
public:
    explicit ChooserModal(const mfc::FileChooserRequest& r) : m_request(r) {}
    // Stays empty until a path has been accepted, which is how chooseFile returns nothing for a
    // cancelled chooser.
    std::optional<std::string> m_answer;

    std::string kind() const override { return "file chooser"; }
    QWidget* widget() const override
    {
        // Built on first use and then kept, so later calls return the same widget; m_dialog is
        // mutable because this method is const.
        if (!m_dialog) {
            m_dialog = makeDialog(m_request);
            m_dialog->show();
        }
        return m_dialog.get();
    }
    void cancel() override { finish(); }
    // A failure leaves the chooser open, so that a further @file line can still answer it; here
    // only cancel and an accepted path call finish.
    mfc::OperatorResult apply(std::string_view verb, std::string_view args) override
    {
        if (verb != "file")
            return failure("@" + std::string(verb) + " does not apply to a file chooser");
        if (args == "cancel") {
            finish();
            return {};
        }
        if (args.empty())
            return failure("@file needs a path or cancel");
        // Checked on the raw bytes, before typedPath converts them and the difference is lost.
        if (!inHostCodePage(args))
            return failure("the file name is not valid UTF-8, the host's code page");
        std::string path = typedPath(args, m_request);
        std::string error;
        // Declining the overwrite question is no failure: the line succeeds, m_answer stays empty
        // and the chooser remains open.
        if (!acceptable(path, m_request, &error))
            return error.empty() ? mfc::OperatorResult{} : failure(error);
        m_answer = path;
        finish();
        return {};
    }
    void dump(std::string& out) const override
    {
        // Written from the request alone, so that a dump does not build the Qt dialog.
        out += "file chooser " + std::string(m_request.save ? "save " : "open ") +
               mfc::detail::quoted(m_request.title) + "\n";
        for (const auto& [text, pattern] : m_request.filters)
            out +=
                "  filter " + mfc::detail::quoted(text) + " " + mfc::detail::quoted(pattern) + "\n";
        if (!m_request.initialPath.empty())
            out += "  initial " + mfc::detail::quoted(m_request.initialPath) + "\n";
    }

private:
    mfc::FileChooserRequest m_request;
    mutable std::unique_ptr<QFileDialog> m_dialog;
};

// "Text (*.txt)\0*.txt\0\0" into pairs.
std::vector<std::pair<std::string, std::string>> parseFilter(const char* filter)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter)
        return out;
    // Each string is stepped over with its terminator: "Text (*.txt)" has 12 characters and moves
    // the pointer by 13, "*.txt" by 6, onto the empty string that ends the list. A description
    // with no pattern after it also ends the list and is dropped.
    while (*filter) {
        std::string text = filter;
        filter += text.size() + 1;
        if (!*filter)
            break;
        std::string pattern = filter;
        filter += pattern.size() + 1;
        out.emplace_back(text, pattern);
    }
    return out;
}

BOOL runChooser(LPOPENFILENAMEA ofn, bool save)
{
    if (!ofn || (ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A &&
                 ofn->lStructSize != OPENFILENAME_SIZE_VERSION_500A))
        return FALSE;
    if (!ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    mfc::FileChooserRequest r;
    r.save = save;
    r.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    r.filters = parseFilter(ofn->lpstrFilter);
    // nFilterIndex counts from 1 and filterIndex from 0: 2 becomes 1, and 0 falls on the first
    // filter.
    r.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
    if (ofn->lpstrDefExt)
        r.defaultExtension = ofn->lpstrDefExt;
    // A null lpstrDefExt means that no extension is added. An empty one lets the filter supply it,
    // and one with text takes precedence over the filter.
    r.extensionFromFilter = ofn->lpstrDefExt != nullptr;
    r.overwritePrompt = (ofn->Flags & OFN_OVERWRITEPROMPT) != 0;
    r.mustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
    // The buffer is input as well as output, so it must hold a terminated string on entry; a name
    // in it takes precedence over the initial folder.
    std::string initial = ofn->lpstrFile;
    if (!initial.empty())
        r.initialPath = initial;
    else if (ofn->lpstrInitialDir)
        r.initialPath = ofn->lpstrInitialDir;

    // The framework's dialog object waiting for its window takes the chooser's notifications.
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // CFileDialog::DoModal sets one of the two, the alternate for explorer-style choosers.
    // m_pWndInit is cleared at once so that a window created later does not pick up the dialog.
    CWnd* hooked = state->m_pAlternateWndInit ? state->m_pAlternateWndInit : state->m_pWndInit;
    state->m_pWndInit = nullptr;
    // Returns 0 to go on and non-zero to refuse. An exception ends here after its message; during
    // CDN_FILEOK it counts as a refusal, so that a check that failed does not let the name
    // through.
    auto notify = [&](UINT code) -> LRESULT {
        if (!hooked || !(ofn->Flags & OFN_ENABLEHOOK))
            return 0;
        OFNOTIFYA message{};
        message.hdr.code = code;
        message.lpOFN = ofn;
        message.pszFile = ofn->lpstrFile;
        LRESULT result = 0;
        try {
            hooked->OnNotify(0, reinterpret_cast<LPARAM>(&message), &result);
        } catch (CException* e) {
            e->ReportError(MB_OK | MB_ICONERROR);
            e->Delete();
            result = code == CDN_FILEOK ? 1 : 0;
        }
        return result;
    };
    notify(CDN_INITDONE);
    std::optional<std::string> chosen;
    for (;;) {
        chosen = mfc::chooseFile(r);
        if (!chosen)
            return FALSE;
        // The 1 is for the terminator: an nMaxFile of 260 takes names of up to 259 bytes. A longer
        // one is not cut, as that would name another file; the chooser opens again instead.
        if (chosen->size() + 1 > ofn->nMaxFile) {
            std::string text = *chosen + "\nThe file name is too long (at most " +
                               std::to_string(ofn->nMaxFile - 1) + " characters).";
            MessageBoxA(nullptr, text.c_str(), defaultTitle(r).c_str(), MB_OK | MB_ICONWARNING);
            continue;
        }
        // Filled in before CDN_FILEOK, because the handler reads the choice from this structure,
        // for instance through GetPathName.
        std::memcpy(ofn->lpstrFile, chosen->c_str(), chosen->size() + 1);
        std::size_t slash = chosen->rfind('/');
        // For /data/report.txt the slash is at 5 and the name starts at 6; the dot is at 12 and
        // the extension starts at 13. In /a.b/c the dot belongs to the folder, so the extension
        // offset is the length, 6, where the terminator is.
        ofn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
        std::size_t dot = chosen->rfind('.');
        ofn->nFileExtension = static_cast<WORD>(
            dot == std::string::npos || dot < ofn->nFileOffset ? chosen->size() : dot + 1);
        if (!notify(CDN_FILEOK))
            return TRUE;
        // The name was refused: the next round starts from it and not from the original one.
        r.initialPath = *chosen;
    }
}

} // namespace

namespace mfc {

std::optional<std::string> chooseFile(const FileChooserRequest& request)
{
    // Qt widgets need an application object, so this comes before a dialog can be built.
    ensureApplication();
    if (modalDriver()) {
        ChooserModal thing(request);
        detail::runModal(thing);
        return thing.m_answer;
    }
    // One dialog serves all rounds, so that after a refused name it is shown again as the user
    // left it.
    const std::unique_ptr<QFileDialog> shown = makeDialog(request);
    QFileDialog& dialog = *shown;
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The extension is completed before the check, so that acceptable judges the name that is
        // returned.
        std::string path = typedPath(dialog.selectedFiles().front().toStdString(), request);
        std::string error;
        if (acceptable(path, request, &error))
            return path;
        if (!error.empty())
            MessageBoxA(nullptr, error.c_str(), dialog.windowTitle().toUtf8().constData(),
                        MB_OK | MB_ICONWARNING);
    }
    return std::nullopt;
}

} // namespace mfc

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return runChooser(ofn, true);
}
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return runChooser(ofn, false);
}
namespace {
// Only fills lpfnHook: runChooser looks at the OFN_ENABLEHOOK flag and calls OnNotify directly,
// not this function.
UINT_PTR CALLBACK frameworkHook(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}
} // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parentWnd)
    : CDialog(static_cast<UINT>(0), parentWnd), m_ofn{},
      m_bOpenFileDialog(openFileDialog), m_szFileTitle{}, m_szFileName{}
{
    m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    // The structure points into this object's own arrays, so the chosen name stays readable for as
    // long as the object lives.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = &frameworkHook;
    // Only the pointer is kept: the string must stay valid until DoModal is over.
    m_ofn.lpstrDefExt = defExt;
    // strncpy adds no terminator to a name that reaches the limit; the last byte stays zero from
    // the constructor's initialisation.
    if (fileName)
        std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
    if (filter) {
        m_strFilter = filter;
        // Turns "Text (*.txt)|*.txt||" into the zero-separated list that parseFilter reads. The
        // text is held in a member because lpstrFilter points into it.
        m_strFilter.Replace('|', '\0');
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal()
{
    HWND owner = PreModal();
    AfxUnhookWindowCreate();
    // An owner that was disabled before is left disabled afterwards, since that state was not set
    // here.
    bool reenable = owner && ::IsWindowEnabled(owner);
    if (reenable)
        ::EnableWindow(owner, FALSE);
    m_ofn.hwndOwner = owner;
    // Announces this object as the receiver of the notifications; runChooser looks in both places,
    // the alternate first.
    if (m_ofn.Flags & OFN_EXPLORER)
        AfxGetThreadState()->m_pAlternateWndInit = this;
    else
        AfxHookWindowCreate(this);
    auto* ofn = reinterpret_cast<LPOPENFILENAMEA>(&m_ofn);
    BOOL result = m_bOpenFileDialog ? GetOpenFileNameA(ofn) : GetSaveFileNameA(ofn);
    // Cleared so that a later chooser does not send its notifications to this dialog.
    AfxGetThreadState()->m_pAlternateWndInit = nullptr;
    // The owner may have been destroyed while the chooser ran, so it is looked at again before it
    // is enabled.
    if (reenable && isWindow(owner))
        ::EnableWindow(owner, TRUE);
    PostModal();
    return result ? IDOK : IDCANCEL;
}

// Reads through lpstrFile and not m_szFileName, so it follows another buffer if m_ofn has been
// pointed at one.
CString CFileDialog::GetPathName() const
{
    return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

UINT CFileDialog::OnShareViolation(LPCTSTR)
{
    return 0;
}
// FALSE accepts the name; an override that returns non-zero makes runChooser show the chooser
// again.
BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

// Returns whether the code was handled. Only the share violation and the file name check write
// *result; for the others it keeps the caller's value, which runChooser sets to 0 beforehand.
BOOL CFileDialog::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* notify = reinterpret_cast<OFNOTIFYA*>(lParam);
    if (!notify)
        return FALSE;
    switch (notify->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        return TRUE;
    case CDN_SELCHANGE:
        OnFileNameChange();
        return TRUE;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        return TRUE;
    case CDN_TYPECHANGE:
        OnTypeChange();
        return TRUE;
    case CDN_SHAREVIOLATION:
        *result = OnShareViolation(notify->pszFile);
        return TRUE;
    case CDN_FILEOK:
        *result = OnFileNameOK();
        return TRUE;
    default:
        return FALSE;
    }
}
