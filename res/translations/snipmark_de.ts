<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About Snipmark</source>
        <translation>Über Snipmark</translation>
    </message>
    <message>
        <source>Snipmark Version %1</source>
        <translation>Snipmark Version %1</translation>
    </message>
    <message>
        <source>Written by the Snipmark developers</source>
        <translation>Geschrieben von den Snipmark-Entwicklern</translation>
    </message>
    <message>
        <source>Free software: share and change it</source>
        <translation>Freie Software: weitergeben und verändern erlaubt</translation>
    </message>
    <message>
        <source>%1 %2 (%3)</source>
        <translation>%1 %2 (%3)</translation>
    </message>
    <message>
        <source>The languages beyond the first four are highlighted with tree-sitter and these grammars, whose licences come with Snipmark:</source>
        <translation>Die Sprachen nach den ersten vier werden mit tree-sitter und diesen Grammatiken hervorgehoben, deren Lizenzen Snipmark beiliegen:</translation>
    </message>
    <message>
        <source>Clipboard: %1</source>
        <translation>Zwischenablage: %1</translation>
    </message>
</context>
<context>
    <name>CCommandLine</name>
    <message>
        <source>standard output</source>
        <translation>Standardausgabe</translation>
    </message>
    <message>
        <source>write error: %1</source>
        <translation>Schreibfehler: %1</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>damaged configuration store: only the configurations before the damage could be read</source>
        <translation>beschädigter Konfigurationsspeicher: nur die Konfigurationen vor der Beschädigung konnten gelesen werden</translation>
    </message>
    <message>
        <source>ready-made configurations (no %1 yet)</source>
        <translation>vorgefertigte Konfigurationen (noch keine %1)</translation>
    </message>
    <message>
        <source>no configuration named &apos;%1&apos;</source>
        <translation>keine Konfiguration namens &apos;%1&apos;</translation>
    </message>
    <message>
        <source>configuration &apos;%1&apos;</source>
        <translation>Konfiguration &apos;%1&apos;</translation>
    </message>
    <message>
        <source>tab size %1 is outside 0 to %2; give --tab-size</source>
        <translation>Tabulatorweite %1 liegt nicht zwischen 0 und %2; --tab-size angeben</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>Speicher erschöpft</translation>
    </message>
    <message>
        <source>cannot read keyword file: %1</source>
        <translation>Schlüsselwortdatei nicht lesbar: %1</translation>
    </message>
    <message>
        <source>warning: NUL byte at offset %1; the text is converted up to it</source>
        <translation>Warnung: NUL-Byte an Position %1; der Text wird bis dorthin umgewandelt</translation>
    </message>
    <message>
        <source>warning: too large or too complex to highlight; converted without highlighting</source>
        <translation>Warnung: zu groß oder zu verschachtelt zum Hervorheben; ohne Hervorhebung umgewandelt</translation>
    </message>
    <message>
        <source>its tabs would grow too wide at this tab size</source>
        <translation>seine Tabulatoren würden bei dieser Tabulatorweite zu breit</translation>
    </message>
    <message>
        <source>the conversion failed</source>
        <translation>die Umwandlung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>snipmark-convert: no configuration store %1 yet: these are the ready-made configurations
</source>
        <translation>snipmark-convert: noch keine Konfigurationsdatei %1: dies sind die vorgefertigten Konfigurationen
</translation>
    </message>
    <message>
        <source>snipmark-convert: configurations of %1
</source>
        <translation>snipmark-convert: Konfigurationen aus %1
</translation>
    </message>
    <message>
        <source>Try &apos;snipmark-convert --help&apos; for more.
</source>
        <translation>Mehr dazu mit &apos;snipmark-convert --help&apos;.
</translation>
    </message>
    <message>
        <source>Usage: snipmark-convert [OPTION]... [FILE]...
</source>
        <translation>Aufruf: snipmark-convert [OPTION]... [DATEI]...
</translation>
    </message>
    <message>
        <source>unknown language &apos;%1&apos; (use %2 or auto)</source>
        <translation>unbekannte Sprache &apos;%1&apos; (%2 oder auto verwenden)</translation>
    </message>
    <message>
        <source>invalid tab size &apos;%1&apos; (use 0 to %2)</source>
        <translation>ungültige Tabulatorweite &apos;%1&apos; (0 bis %2 verwenden)</translation>
    </message>
    <message>
        <source>option &apos;%1&apos; needs a value</source>
        <translation>Option &apos;%1&apos; braucht einen Wert</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>warning: the file is no text; it is converted all the same</source>
        <translation>Warnung: die Datei ist kein Text; sie wird trotzdem umgewandelt</translation>
    </message>
    <message>
        <source>warning: the file is no text; it passes unchanged</source>
        <translation>Warnung: die Datei ist kein Text; sie bleibt unverändert</translation>
    </message>
    <message>
        <source>Converts each FILE to syntax-highlighted HTML on standard output.
With no FILE, or when FILE is -, standard input is read.
The decorations and the tab size are those of the desktop application&apos;s settings
profile ($XDG_CONFIG_HOME/Snipmark/Snipmark.ini), so both convert alike.

  --lang LANG      %1
  --guess          print &apos;FILE: LANG&apos; for each FILE, LANG guessed from its text
                   (text: no code; binary: no text at all)
  --no-pre         &quot;Preformatted text&quot; off: spaces as &amp;nbsp;, line breaks as &lt;BR&gt;
  --tab-size N     a tab becomes N spaces, 0 to %2 (default: the profile&apos;s)
  --bare           no &lt;PRE&gt; ... &lt;/PRE&gt; around each text
  --inline         the styles written into the tags, in a monospace block, as Rich paste
                   puts them on the clipboard: colours without a stylesheet
  --page           a complete HTML5 page around the texts, the stylesheet embedded
  --keywords FILE  read the keywords from FILE instead of the language&apos;s keyword file
  --defaults       ignore the settings profile: the built-in decorations, tab size 4
  --config NAME    the decorations and tab size of the named configuration NAME, as
                   saved in the Properties dialog (the name matched ignoring case)
  --list-configs   list the names of the named configurations and exit
  --list-languages list the languages, one a line: the name --lang takes, its other
                   names, the name menus show and the extensions; then exit
  --help           show this help and exit
  --version        show the version and exit

Exit status: 0 on success, 1 when a file, the keyword file or the named configuration
could not be read or the output not written, 2 on a usage error.
</source>
        <translation>Wandelt jede DATEI in HTML mit Syntaxhervorhebung auf der Standardausgabe um.
Ohne DATEI, oder wenn DATEI - ist, wird die Standardeingabe gelesen.
Dekorationen und Tabulatorweite sind die des Einstellungsprofils der Desktop-
Anwendung ($XDG_CONFIG_HOME/Snipmark/Snipmark.ini): beide wandeln gleich um.

  --lang LANG      %1
  --guess          &apos;DATEI: LANG&apos; für jede DATEI ausgeben, LANG aus ihrem Text
                   geraten (text: kein Code; binary: gar kein Text)
  --no-pre         „Vorformatierter Text“ aus: Leerzeichen als &amp;nbsp;,
                   Zeilenumbrüche als &lt;BR&gt;
  --tab-size N     ein Tabulator wird zu N Leerzeichen, 0 bis %2
                   (Vorgabe: die des Profils)
  --bare           kein &lt;PRE&gt; ... &lt;/PRE&gt; um jeden Text
  --inline         die Stile in den Tags, in einem Block fester Breite, wie
                   „Formatiert einfügen“ sie in die Zwischenablage legt: Farben
                   ohne Stylesheet
  --page           eine vollständige HTML5-Seite um die Texte, das Stylesheet
                   eingebettet
  --keywords FILE  die Schlüsselwörter aus FILE lesen statt aus der
                   Schlüsselwortdatei der Sprache
  --defaults       das Einstellungsprofil übergehen: die eingebauten
                   Dekorationen, Tabulatorweite 4
  --config NAME    Dekorationen und Tabulatorweite der benannten Konfiguration
                   NAME, wie im Dialog „Eigenschaften“ gespeichert (der Name
                   ohne Rücksicht auf Groß- und Kleinschreibung verglichen)
  --list-configs   die Namen der benannten Konfigurationen ausgeben und enden
  --list-languages die Sprachen ausgeben, eine je Zeile: der Name, den --lang
                   nimmt, ihre anderen Namen, der Name in Menüs und die
                   Endungen; dann enden
  --help           diese Hilfe zeigen und enden
  --version        die Version zeigen und enden

Rückgabewert: 0 bei Erfolg, 1 wenn eine Datei, die Schlüsselwortdatei oder die
benannte Konfiguration nicht gelesen oder die Ausgabe nicht geschrieben werden
konnte, 2 bei einem Fehler im Aufruf.
</translation>
    </message>
    <message>
        <source>the language, one of %1, or auto: guessed from each text, which passes unchanged when it is no code; without it the file&apos;s extension decides, and standard input and unknown extensions are guessed as with auto</source>
        <translation>die Sprache, eine von %1, oder auto: aus jedem Text geraten, der unverändert bleibt, wenn er kein Code ist; ohne sie entscheidet die Endung der Datei, und für die Standardeingabe und unbekannte Endungen wird geraten wie mit auto</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>Spy clipboard
Spy</source>
        <translation>Zwischenablage überwachen
Überwachen</translation>
    </message>
    <message>
        <source>Properties
Properties</source>
        <translation>Eigenschaften
Eigenschaften</translation>
    </message>
    <message>
        <source>Preformatted text</source>
        <translation>Vorformatierter Text</translation>
    </message>
    <message>
        <source>Generate preformatte text
Preformatted text</source>
        <translation>Vorformatierten Text erzeugen
Vorformatierter Text</translation>
    </message>
    <message>
        <source>Offer the result also as formatted text, in colour for rich editors
Rich paste</source>
        <translation>Das Ergebnis auch als formatierten Text anbieten, farbig für Textverarbeitungen
Formatiert einfügen</translation>
    </message>
    <message>
        <source>Use C++ code highlighting
C++</source>
        <translation>C++-Hervorhebung verwenden
C++</translation>
    </message>
    <message>
        <source>Use Visual Basic code highlighting
Visual Basic</source>
        <translation>Visual-Basic-Hervorhebung verwenden
Visual Basic</translation>
    </message>
    <message>
        <source>Use IDL code highlighting
IDL</source>
        <translation>IDL-Hervorhebung verwenden
IDL</translation>
    </message>
    <message>
        <source>Use DEF-file sintax highlighting
DEF-file</source>
        <translation>Syntaxhervorhebung für DEF-Dateien verwenden
DEF-Datei</translation>
    </message>
    <message>
        <source>CAP</source>
        <translation>UF</translation>
    </message>
    <message>
        <source>NUM</source>
        <translation>NUM</translation>
    </message>
    <message>
        <source>SCRL</source>
        <translation>RF</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Quit the application
Exit</source>
        <translation>Die Anwendung beenden
Beenden</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>Show or hide the status bar
Toggle Status Bar</source>
        <translation>Die Statusleiste ein- oder ausblenden
Statusleiste umschalten</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>Show or hide the last result as a page shows it
Toggle Preview</source>
        <translation>Das letzte Ergebnis so, wie eine Seite es zeigt, ein- oder ausblenden
Vorschau umschalten</translation>
    </message>
    <message>
        <source>&amp;About Snipmark...</source>
        <translation>&amp;Über Snipmark...</translation>
    </message>
    <message>
        <source>Display program information, version number and copyright
About</source>
        <translation>Programminformationen, Versionsnummer und Copyright anzeigen
Über</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>S&amp;ymbolleiste</translation>
    </message>
    <message>
        <source>Show or hide the toolbar</source>
        <translation>Die Symbolleiste ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Toggle Toolbar</source>
        <translation>Symbolleiste umschalten</translation>
    </message>
    <message>
        <source>Spying on · %1</source>
        <translation>Überwachung an · %1</translation>
    </message>
    <message>
        <source>Spying off · %1</source>
        <translation>Überwachung aus · %1</translation>
    </message>
    <message>
        <source>Converted %1 bytes of %2</source>
        <translation>%1 Bytes %2 umgewandelt</translation>
    </message>
    <message>
        <source>Could not convert %1 bytes of %2: the clipboard holds the error text</source>
        <translation>%1 Bytes %2 konnten nicht umgewandelt werden: die Zwischenablage enthält den Fehlertext</translation>
    </message>
    <message>
        <source>Left alone: a password manager&apos;s secret</source>
        <translation>Unverändert: ein Geheimnis eines Passwortmanagers</translation>
    </message>
    <message>
        <source>Left alone: no text on the clipboard</source>
        <translation>Unverändert: kein Text in der Zwischenablage</translation>
    </message>
    <message>
        <source>Left alone: the copied text could not be read</source>
        <translation>Unverändert: der kopierte Text war nicht lesbar</translation>
    </message>
    <message>
        <source>Convert what the clipboard holds now, spying or not
Convert clipboard now</source>
        <translation>Den Inhalt der Zwischenablage jetzt umwandeln, ob überwacht oder nicht
Zwischenablage jetzt umwandeln</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Convert each copy in the language guessed from its text; leave text that is no code alone</source>
        <translation>Jede Kopie in der Sprache umwandeln, die ihr Text erkennen lässt; Text, der kein Code ist, bleibt unverändert</translation>
    </message>
    <message>
        <source>Use %1 code highlighting</source>
        <translation>%1-Syntaxhervorhebung verwenden</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Choose the language of the copies, or Auto</source>
        <translation>Die Sprache der Kopien wählen, oder Automatisch</translation>
    </message>
    <message>
        <source>Auto: %1</source>
        <translation>Automatisch: %1</translation>
    </message>
    <message>
        <source>%2 · converted %1 bytes</source>
        <translation>%2 · %1 Bytes umgewandelt</translation>
    </message>
    <message>
        <source>Converted %1 bytes of %2 without highlighting: too large or too complex to highlight</source>
        <translation>%1 Bytes %2 ohne Hervorhebung umgewandelt: zu groß oder zu verschachtelt zum Hervorheben</translation>
    </message>
    <message>
        <source>Auto: left alone, no code</source>
        <translation>Automatisch: unverändert, kein Code</translation>
    </message>
    <message>
        <source>C++</source>
        <translation>C++</translation>
    </message>
    <message>
        <source>Visual Basic</source>
        <translation>Visual Basic</translation>
    </message>
    <message>
        <source>IDL/ODL</source>
        <translation>IDL/ODL</translation>
    </message>
    <message>
        <source>Def-file</source>
        <translation>DEF-Datei</translation>
    </message>
    <message>
        <source>&amp;Spy clipboard</source>
        <translation>&amp;Zwischenablage überwachen</translation>
    </message>
    <message>
        <source>&amp;Properties</source>
        <translation>&amp;Eigenschaften</translation>
    </message>
    <message>
        <source>&amp;Rich paste</source>
        <translation>&amp;Formatiert einfügen</translation>
    </message>
    <message>
        <source>Convert clipboard &amp;now</source>
        <translation>Zwischenablage &amp;jetzt umwandeln</translation>
    </message>
    <message>
        <source>&amp;Copy result</source>
        <translation>Ergebnis &amp;kopieren</translation>
    </message>
    <message>
        <source>Put the last result on the clipboard again, in the way chosen
Copy result</source>
        <translation>Das letzte Ergebnis wieder in die Zwischenablage legen, auf die gewählte Art
Ergebnis kopieren</translation>
    </message>
    <message>
        <source>Save as &amp;HTML...</source>
        <translation>Als &amp;HTML speichern …</translation>
    </message>
    <message>
        <source>Save the last result as a complete HTML page
Save as HTML</source>
        <translation>Das letzte Ergebnis als vollständige HTML-Seite speichern
Als HTML speichern</translation>
    </message>
    <message>
        <source>HTML &amp;source</source>
        <translation>HTML-&amp;Quelltext</translation>
    </message>
    <message>
        <source>Paste the result as its HTML source, for HTML documents
HTML source</source>
        <translation>Das Ergebnis als HTML-Quelltext einfügen, für HTML-Dokumente
HTML-Quelltext</translation>
    </message>
    <message>
        <source>&amp;Highlighted code</source>
        <translation>&amp;Hervorgehobener Code</translation>
    </message>
    <message>
        <source>Keep the copied text, and offer it in colour beside it for word processors, mail and chat
Highlighted code</source>
        <translation>Den kopierten Text behalten und ihn daneben farbig anbieten, für Textverarbeitungen, Mail und Chat
Hervorgehobener Code</translation>
    </message>
    <message>
        <source>&amp;Auto</source>
        <translation>&amp;Automatisch</translation>
    </message>
    <message>
        <source>&amp;Spy</source>
        <translation>Ü&amp;berwachung</translation>
    </message>
    <message>
        <source>&amp;Convert</source>
        <translation>&amp;Umwandeln</translation>
    </message>
    <message>
        <source>&amp;More languages</source>
        <translation>&amp;Weitere Sprachen</translation>
    </message>
</context>
<context>
    <name>CPreviewPane</name>
    <message>
        <source>&lt;p&gt;&lt;i&gt;The first %L1 of %L2 bytes; the clipboard holds all of them.&lt;/i&gt;&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;i&gt;Die ersten %L1 von %L2 Bytes; die Zwischenablage enthält alle.&lt;/i&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>CPropertiesDlg</name>
    <message>
        <source>Keyword:</source>
        <translation>Schlüsselwort:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Kommentar:</translation>
    </message>
    <message>
        <source>Preprocessor directive:</source>
        <translation>Präprozessor-Direktive:</translation>
    </message>
    <message>
        <source>String:</source>
        <translation>Zeichenkette:</translation>
    </message>
    <message>
        <source>Character:</source>
        <translation>Zeichen:</translation>
    </message>
    <message>
        <source>Numeric constant:</source>
        <translation>Numerische Konstante:</translation>
    </message>
    <message>
        <source>Whole block:</source>
        <translation>Ganzer Block:</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Spaces in tab:</source>
        <translation>Leerzeichen je Tab:</translation>
    </message>
    <message>
        <source>Tab size</source>
        <translation>Tabulatorweite</translation>
    </message>
    <message>
        <source>Save configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>Delete configuration</source>
        <translation>Konfiguration löschen</translation>
    </message>
    <message>
        <source>Configurations</source>
        <translation>Konfigurationen</translation>
    </message>
    <message>
        <source>Element decoration</source>
        <translation>Dekoration der Elemente</translation>
    </message>
    <message>
        <source>Insert before:</source>
        <translation>Davor einfügen:</translation>
    </message>
    <message>
        <source>Insert after:</source>
        <translation>Danach einfügen:</translation>
    </message>
    <message>
        <source>Please enter an integer.</source>
        <translation>Bitte eine ganze Zahl eingeben.</translation>
    </message>
    <message>
        <source>Please enter an integer between 0 and 256.</source>
        <translation>Bitte eine ganze Zahl von 0 bis 256 eingeben.</translation>
    </message>
    <message>
        <source>Invalid name</source>
        <translation>Ungültiger Name</translation>
    </message>
    <message>
        <source>The named configurations could not be saved to %1.
The previous store is kept.</source>
        <translation>Die benannten Konfigurationen konnten nicht in %1 gespeichert werden.
Die bisherige Datei bleibt erhalten.</translation>
    </message>
    <message>
        <source>The named configurations cannot be read from %1: %2</source>
        <translation>Die benannten Konfigurationen können nicht aus %1 gelesen werden: %2</translation>
    </message>
    <message>
        <source>Unreadable store</source>
        <translation>Datei nicht lesbar</translation>
    </message>
</context>
<context>
    <name>CSpyApp</name>
    <message>
        <source>snipmark: no private runtime directory to meet the running Snipmark in
</source>
        <translation>snipmark: kein privates Laufzeitverzeichnis, um das laufende Snipmark darin zu treffen
</translation>
    </message>
    <message>
        <source>snipmark: another start of Snipmark holds %1
</source>
        <translation>snipmark: ein anderer Start von Snipmark hält %1
</translation>
    </message>
    <message>
        <source>snipmark: Snipmark did not start
</source>
        <translation>snipmark: Snipmark ist nicht gestartet
</translation>
    </message>
    <message>
        <source>snipmark: the Snipmark running on this display does not answer
</source>
        <translation>snipmark: das Snipmark, das auf diesem Display läuft, antwortet nicht
</translation>
    </message>
    <message>
        <source>snipmark: cannot listen on %1: a second Snipmark could start
</source>
        <translation>snipmark: kann nicht an %1 lauschen: ein zweites Snipmark könnte starten
</translation>
    </message>
    <message>
        <source>snipmark: --spy takes on, off or toggle
</source>
        <translation>snipmark: --spy nimmt on, off oder toggle
</translation>
    </message>
    <message>
        <source>Usage: snipmark [--spy on|off|toggle | --convert-now | --help | --version] [Qt options]

While &quot;Spy clipboard&quot; is on, every text copied in any program is converted to
syntax-highlighted HTML and put back on the clipboard, ready to paste. Switch it from the
Spy menu, the toolbar, the tray icon or with Ctrl+Alt+Shift+S in any program.

One Snipmark runs on each display: starting it again shows the running one&apos;s window.
  --spy on|off|toggle  switch spying in the running Snipmark (starting it first when none
                       runs), print the new state, on or off, and exit
  --convert-now        convert what the clipboard holds once, in the running Snipmark
                       (starting it first when none runs), spying or not, and exit

Settings are kept in $XDG_CONFIG_HOME/Snipmark/Snipmark.ini (~/.config by default), the
named configurations in $XDG_DATA_HOME/Snipmark/Snipmark.cfg (~/.local/share by default).
</source>
        <translation>Aufruf: snipmark [--spy on|off|toggle | --convert-now | --help | --version] [Qt-Optionen]

Solange „Zwischenablage überwachen“ an ist, wird jeder in einem Programm kopierte Text
in HTML mit Syntaxhervorhebung umgewandelt und, fertig zum Einfügen, in die
Zwischenablage zurückgelegt. Umschalten lässt es sich im Menü „Überwachung“, in der
Symbolleiste, über das Symbol im Systembereich oder mit Strg+Alt+Umschalt+S in jedem
Programm.

Auf jedem Display läuft ein Snipmark: ein neuer Start zeigt das Fenster des laufenden.
  --spy on|off|toggle  die Überwachung im laufenden Snipmark schalten (es zuerst
                       starten, wenn keines läuft), den neuen Zustand, on oder off,
                       ausgeben und enden
  --convert-now        den Inhalt der Zwischenablage einmal im laufenden Snipmark
                       umwandeln (es zuerst starten, wenn keines läuft), ob die
                       Überwachung an ist oder nicht, und enden

Die Einstellungen liegen in $XDG_CONFIG_HOME/Snipmark/Snipmark.ini (sonst ~/.config), die
benannten Konfigurationen in $XDG_DATA_HOME/Snipmark/Snipmark.cfg (sonst ~/.local/share).
</translation>
    </message>
    <message>
        <source>snipmark: --convert-now goes without --spy
</source>
        <translation>snipmark: --convert-now geht nicht zusammen mit --spy
</translation>
    </message>
</context>
<context>
    <name>CSpyView</name>
    <message>
        <source>Snipmark: this result is too long to show whole. Below are its first %1 bytes; the other %2 bytes are not shown. The clipboard holds all %3 bytes.

</source>
        <translation>Snipmark: Dieses Ergebnis ist zu lang, um es ganz zu zeigen. Unten stehen seine ersten %1 Bytes; die übrigen %2 Bytes werden nicht gezeigt. Die Zwischenablage enthält alle %3 Bytes.

</translation>
    </message>
    <message>
        <source>Snipmark version %1<byte value="xd"/>
<byte value="xd"/>
Usage:<byte value="xd"/>
1. Activate &apos;spy clipboard&apos; option.<byte value="xd"/>
2. Copy a fragment of code to the clipboard.<byte value="xd"/>
3. Paste it into HTML document (it will be already converted).<byte value="xd"/>
<byte value="xd"/>
You can specify various options in the &apos;Properties&apos; dialog.<byte value="xd"/>
Choose language using Tool Bar.<byte value="xd"/>
<byte value="xd"/>
Tip: you can toggle spy mode on and off using menu, toolbar, raskbar icon or Ctrl+Alt+Shift+S hot key.<byte value="xd"/>
<byte value="xd"/>
What a copy becomes: under Convert &gt; HTML source, the way at first, the clipboard&apos;s text is the HTML, to paste into an HTML document. Under Convert &gt; Highlighted code, the text stays exactly as copied, and word processors, mail, web editors and chat programs paste it in colour (as formatted text, RTF or a picture).<byte value="xd"/>
Under Auto, text that is no code, such as a link or a sentence, is left alone.<byte value="xd"/>
<byte value="xd"/>
Please report problems with Snipmark on the project&apos;s issue tracker.</source>
        <translation>Snipmark Version %1<byte value="xd"/>
<byte value="xd"/>
Anleitung:<byte value="xd"/>
1. Die Option „Zwischenablage überwachen“ einschalten.<byte value="xd"/>
2. Ein Stück Code in die Zwischenablage kopieren.<byte value="xd"/>
3. Es in ein HTML-Dokument einfügen (es ist schon umgewandelt).<byte value="xd"/>
<byte value="xd"/>
Im Dialog „Eigenschaften“ lassen sich verschiedene Optionen einstellen.<byte value="xd"/>
Die Sprache wählen Sie in der Symbolleiste.<byte value="xd"/>
<byte value="xd"/>
Tipp: Die Überwachung lässt sich über das Menü, die Symbolleiste, das Symbol im Systembereich oder mit Strg+Alt+Umschalt+S ein- und ausschalten.<byte value="xd"/>
<byte value="xd"/>
Was aus einer Kopie wird: Unter Umwandeln &gt; HTML-Quelltext, der Art zu Beginn, ist der Text der Zwischenablage das HTML, zum Einfügen in ein HTML-Dokument. Unter Umwandeln &gt; Hervorgehobener Code bleibt der Text genau wie kopiert, und Textverarbeitungen, Mail, Web-Editoren und Chat-Programme fügen ihn farbig ein (als formatierten Text, RTF oder Bild).<byte value="xd"/>
Unter Automatisch bleibt Text, der kein Code ist, etwa ein Link oder ein Satz, unverändert.<byte value="xd"/>
<byte value="xd"/>
Bitte melden Sie Probleme mit Snipmark im Issue-Tracker des Projekts.</translation>
    </message>
    <message>
        <source>Save as HTML</source>
        <translation>Als HTML speichern</translation>
    </message>
    <message>
        <source>HTML pages (*.html *.htm);;All files (*)</source>
        <translation>HTML-Seiten (*.html *.htm);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>The page could not be saved to %1: %2</source>
        <translation>Die Seite konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>CTrayIcon</name>
    <message>
        <source>Toggle spy</source>
        <translation>Überwachung umschalten</translation>
    </message>
</context>
<context>
    <name>Platform</name>
    <message>
        <source>snipmark: no X display (DISPLAY is not set); start Snipmark from a desktop session
</source>
        <translation>snipmark: kein X-Display (DISPLAY ist nicht gesetzt); Snipmark aus einer Desktop-Sitzung starten
</translation>
    </message>
    <message>
        <source>snipmark: SNIPMARK_PLATFORM=wayland, but no Wayland compositor offering data control answers on WAYLAND_DISPLAY; choosing by the session
</source>
        <translation>snipmark: SNIPMARK_PLATFORM=wayland, aber auf WAYLAND_DISPLAY antwortet kein Wayland-Compositor mit Data-Control; die Sitzung entscheidet
</translation>
    </message>
    <message>
        <source>snipmark: SNIPMARK_PLATFORM=%1 is not a platform of this build (%2); choosing by the session
</source>
        <translation>snipmark: SNIPMARK_PLATFORM=%1 ist keine Plattform dieses Builds (%2); die Sitzung entscheidet
</translation>
    </message>
</context>
</TS>
