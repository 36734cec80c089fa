// The two animated pages of the database window: the anime sets (212: a name, three frame shifts and
// the four state patterns, with a sample of the selected pattern) and the animations (226), and the
// dialog both open on one animation's frames (221). Their samples share the editor's one
// animation sequencer and move on one step per idle step while their tab is shown.
#pragma once

#include "common/ctrl.h"
#include "editor/controls/combo.h"
#include "editor/controls/edit_val.h"
#include "editor/database/db_page.h"
#include "editor/shell/editor_records.h"
#include "project/db_anime.h"

enum
{
    IDD_DB_ANIME_SET = 212,
    IDD_DB_ANIME = 226,
    IDD_DB_ANIME_PATTERN = 221,
    IDC_DB_FLY_SHIFT = 1201,
    IDC_DB_INVINCIBLE_SHIFT = 1199,
    IDC_DB_BLOCK_SHIFT = 1263,
    IDC_DB_PATTERNS = 1160,
    IDC_DB_EDIT_PATTERN = 1067,
    IDC_DB_SAMPLE_KIND = 1254,
    IDC_DB_SAMPLE_NO = 1036,
    IDC_DB_SAMPLE_START = 1038,
    IDC_DB_GRAPHIC_LIST = 1446,
    IDC_DB_SAMPLE = 1070,
    IDC_DB_ANIME_EDIT = 1226,
    // The pattern dialog.
    IDC_PAT_FRAMES = 1206,
    IDC_PAT_INSERT = 1066,
    IDC_PAT_DELETE = 1067,
    IDC_PAT_RUN_CMD = 1201,
    IDC_PAT_FRAME = 1202,
    IDC_PAT_TIME = 1204,
};

// The sequencer plays the animation's frames, each for six steps a tenth of a second, and loops.
void SetSampleSequence(const cEdAnime& anime);
// The database window's selected tab; -1 without a database window.
int DatabaseTab();

class cDlgAnimePattern;

// What the two animated pages share: the sample's kind combo, number and start edits, "一覧", the
// picture, and the rules that set the edits' ranges by the kind.
struct cSampleCtrls
{
    cCtrlEntry<cKeptCombo<unsigned char>> m_Kind;
    std::vector<cCtrlEntry<cCtrlEditVal<short>>> m_vEdits; // 1036, 1038
    cCtrlEntry<cCtrlBitmap> m_Picture;
    int m_bStale = 0;

    void Bind(cEdAnime& sample);
    void Attach(cDlg& dlg);
    // The ranges and enabling by the kind; the stale flag when the stored record differs from what
    // the edits show.
    void Update(cDlg& dlg, const cEdAnime* pStored);
    // The idle step's part: the edits follow the stored record once a range change made them stale.
    void Follow(const cEdAnime* pStored);
    void Draw(int nFrame);
    cCtrlEditVal<short>& Number() { return m_vEdits[0].m_Ctrl; }
    cCtrlEditVal<short>& Start() { return m_vEdits[1].m_Ctrl; }
};

// What the two animated pages do alike: the sample follows the stored record after a range change,
// plays the page's own selection again when the page comes back, and draws the frame the page
// computes for the sequencer's code.
template <class P, class T> class cDbAnimatedPage : public cDbPage<P, T>
{
public:
    using cDbPage<P, T>::cDbPage;

    void OnFrame() override
    {
        const cEdAnime* pStored = static_cast<P*>(this)->StoredSample();
        if (this->m_bInit && pStored)
            m_Sample.Follow(pStored);
    }
    // The sequencer is shared by both pages: coming back, the sample plays this page's selection.
    void OnSetActive()
    {
        if (this->m_bInit)
            static_cast<P*>(this)->AfterTail();
    }
    void EnablingRules() { static_cast<P*>(this)->UpdateSample(); }
    void DrawPreview(int bAdvance)
    {
        if (this->m_bInit)
            m_Sample.Draw(static_cast<P*>(this)->SampleFrame(bAdvance ? g_AnimPreview.Step()
                                                                      : g_AnimPreview.Current()));
    }

    cSampleCtrls m_Sample;
    cDlgAnimePattern* m_pPatternDlg = nullptr;
};

class cDlgAnimeSet : public cDbAnimatedPage<cDlgAnimeSet, cEdAnimeSet>
{
public:
    cDlgAnimeSet(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);

    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    void AttachOwn();
    void AfterSelectFirst();
    void AfterTail();
    eOwn OwnCommand(WPARAM wParam);
    void OwnListCommand(WPARAM) {}
    void OnDestroy();
    bool OnApplyNotify(HWND hWnd);

    void UpdateSample();
    // The frame the sample draws for the sequencer's code: the start frame, the flying shift on the
    // two flying patterns, and the code.
    int SampleFrame(int nCode);
    // The pattern list's current line, -1 for none.
    int PatternLine() const;

    static void PatternLineText(std::string& str, int nIndex, const cEdAnime* pRecord);

    // Pattern 0 of the set at the caret as the work copy holds it.
    const cEdAnime* StoredSample() const;

    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vShifts; // 1201, 1199, 1263
    cCtrlEntry<cListCtrl<cEdAnime>> m_Patterns;

private:
    void EditPattern();
};

class cDlgAnime : public cDbAnimatedPage<cDlgAnime, cEdAnime>
{
public:
    cDlgAnime(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry);

    void AttachOwn();
    void AfterTail();
    eOwn OwnCommand(WPARAM wParam);

    void UpdateSample();
    int SampleFrame(int nCode) { return m_Sample.Start().ParseText() + nCode; }
    // The animation at the caret as the work copy holds it.
    const cEdAnime* StoredSample() const;
};

// "アニメパターン": the frames of the animation the stage document names while it runs, edited in a
// copy that OK writes back.
class cDlgAnimePattern : public cDlg
{
public:
    cDlgAnimePattern(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pAnchor,
                     int bCentre);
    ~cDlgAnimePattern() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void DrawPreview();

    static void FrameLineText(std::string& str, int nIndex, const cEdAnimeFrame* pRecord);

    static inline cDlgAnimePattern* s_pInstance = nullptr;

    cEdAnime* m_pAnime = nullptr;
    // The anime-set page's pattern line when that page opened the dialog, else -1.
    int m_nSetPattern = -1;
    cVector<cEdAnimeFrame> m_vWork;
    cEdAnimeFrame m_Frame;
    cCtrlEntry<cListCtrl<cEdAnimeFrame>> m_List;
    std::vector<cCtrlEntry<cCtrlEditVal<int>>> m_vEdits; // 1202, 1204
    cCtrlEntry<cCtrlCheck<int>> m_RunCmd;
    cCtrlEntry<cCtrlBitmap> m_Picture;
    int m_bInit = 0;
};
