#pragma once

#include <QString>

// The object names the window and its dialogs were designed with, named by
// what each control is for. The window keeps the designed names (the driver
// and tst_tform1's startUp find the controls by them); these constants only
// let a test say which control it means.
namespace Controls {

inline const QString Window = QStringLiteral("Form1");

// The top bar with the folder label.
inline const QString TopBar = QStringLiteral("Panel2");
inline const QString FolderLabel = QStringLiteral("Label1");

// The middle band: folder list, file list, transfer buttons, drawing list.
inline const QString FolderList = QStringLiteral("DirectoryListBox1");
inline const QString FileList = QStringLiteral("FileListBox1");
inline const QString TransferColumn = QStringLiteral("Panel3");
inline const QString AddAll = QStringLiteral("Button1");          // "Vše ->"
inline const QString AddSelected = QStringLiteral("Button2");     // "->"
inline const QString RemoveSelected = QStringLiteral("Button4");  // "<-"
inline const QString ClearAll = QStringLiteral("Button3");        // "Smaž vše"
inline const QString DrawingList = QStringLiteral("lbxSoubor");
// Between the folder list and the rest, and between the rest's three panes.
inline const QString FolderSplitter = QStringLiteral("Splitter3");
inline const QString FileSplitter = QStringLiteral("Splitter1");
inline const QString DrawingSplitter = QStringLiteral("Splitter2");

// The bottom bar.
inline const QString BottomBar = QStringLiteral("Panel1");
inline const QString DriveBox = QStringLiteral("DriveComboBox1");
inline const QString MaskBox = QStringLiteral("cbxMaska");
inline const QString Save = QStringLiteral("btnUloz");       // "Ulož"
inline const QString Sort = QStringLiteral("btnTridit");     // "Třídit" / "Netřídit"
inline const QString Quit = QStringLiteral("btnKonec");      // "Konec"
inline const QString StatusBar = QStringLiteral("StatusBar1");

// The menus and their commands.
inline const QString MenuBar = QStringLiteral("MainMenu1");
inline const QString ProgramMenu = QStringLiteral("Program1");
inline const QString QuitCommand = QStringLiteral("Konec1");
inline const QString ProgramSeparator = QStringLiteral("N1");
inline const QString ListMenu = QStringLiteral("Seznam1");
inline const QString CheckCommand = QStringLiteral("ZkontrolovatVykresy1");
inline const QString SubFoldersCommand = QStringLiteral("PridatZPodslozek1");
inline const QString LoadListCommand = QStringLiteral("NacistSeznam1");
inline const QString SaveListCommand = QStringLiteral("UlozitSeznam1");
inline const QString SaveSplitCommand = QStringLiteral("UlozitRozdeleny1");
inline const QString RunOutcomeCommand = QStringLiteral("VysledekBehu1");
inline const QString NightCommand = QStringLiteral("NocniBeh1");
// The separators of "Seznam", from the top.
inline const QString ListSeparator1 = QStringLiteral("N2");
inline const QString ListSeparator2 = QStringLiteral("N3");
inline const QString ListSeparator3 = QStringLiteral("N4");

// The check's dialog ("Zkontrolovat výkresy…").
namespace Check {
inline const QString Dialog = QStringLiteral("dlgKontrola");
inline const QString Summary = QStringLiteral("lblSouhrn");
inline const QString CadRelease = QStringLiteral("cmbVerzeCad");
inline const QString Findings = QStringLiteral("tblNalezy");
inline const QString Remove = QStringLiteral("btnOdebrat");
} // namespace Check

// The run's outcome ("Výsledek běhu…").
namespace Outcome {
inline const QString Dialog = QStringLiteral("dlgVysledekBehu");
inline const QString Script = QStringLiteral("lblSkript");
inline const QString Start = QStringLiteral("dteZacatek");
inline const QString Summary = QStringLiteral("lblSouhrn");
inline const QString Drawings = QStringLiteral("tblVykresy");
inline const QString TakeRemainder = QStringLiteral("btnZbyle");
} // namespace Outcome

// The night's dialog ("Spustit noční běh…") and its boxes.
namespace Night {
inline const QString Dialog = QStringLiteral("dlgNocniBeh");
inline const QString Program = QStringLiteral("edtProgram");
inline const QString Browse = QStringLiteral("btnProchazet");
inline const QString PerDrawing = QStringLiteral("rbVykresPoVykresu");
inline const QString PerShare = QStringLiteral("rbCelySkript");
inline const QString Arguments = QStringLiteral("edtArgumenty");
inline const QString Workers = QStringLiteral("spnProcesy");
inline const QString Stall = QStringLiteral("spnNecinnost");
inline const QString CadRelease = QStringLiteral("cmbVerzeCad");
inline const QString Problem = QStringLiteral("lblProblem");
inline const QString Progress = QStringLiteral("pbPrubeh");
inline const QString ProgressText = QStringLiteral("lblPrubeh");
inline const QString FailedOnly = QStringLiteral("chkJenNepovedene");
inline const QString Table = QStringLiteral("tblNocniBeh");
inline const QString Summary = QStringLiteral("lblSouhrn");
inline const QString Start = QStringLiteral("btnSpustit");
inline const QString Stop = QStringLiteral("btnZastavit");
inline const QString Output = QStringLiteral("btnVystup");
inline const QString TakeRemainder = QStringLiteral("btnZbyle");
inline const QString RerunFailed = QStringLiteral("btnZnovuNepovedene");
inline const QString SaveReport = QStringLiteral("btnUlozitZpravu");
inline const QString Close = QStringLiteral("btnZavrit");
inline const QString OutputView = QStringLiteral("dlgVystupVykresu");
inline const QString OutputText = QStringLiteral("txtVystup");
// "Noční běh ještě běží…"
inline const QString StopNight = QStringLiteral("btnZastavitBeh");
inline const QString KeepRunning = QStringLiteral("btnNechatBezet");
// The offer of a night left unfinished.
inline const QString ResumeNight = QStringLiteral("btnPokracovat");
inline const QString DropNight = QStringLiteral("btnNepokracovat");
} // namespace Night

// The number dialog of "Uložit rozdělený…".
inline const QString PartsDialog = QStringLiteral("dlgPocetCasti");

} // namespace Controls
