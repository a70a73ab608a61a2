#include "engine/Guess.h"
#include "engine/GuessTable.h"
#include "engine/Languages.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct GuessCase
{
    const char* pszLanguage;
    const char* pszText;
};

// Short, telling snippets of each language, and the traps between them.
const GuessCase kCases[] = {
    {"cpp", "template <typename T>\nclass Stack {\npublic:\n    void push(const T& value) { m_items.push_back(value); }\nprivate:\n    std::vector<T> m_items;\n};\n"},
    {"cpp", "#include <iostream>\n\nint main() {\n    std::cout << \"Hello\" << std::endl;\n    return 0;\n}\n"},
    // Valid C++ as well, but nothing in it is C++'s own.
    {"c", "#include <stdio.h>\n#include <stdlib.h>\n\nint main(void)\n{\n    char *buffer = malloc(64);\n    if (buffer == NULL)\n        return 1;\n    snprintf(buffer, 64, \"%d\\n\", 42);\n    printf(\"%s\", buffer);\n    free(buffer);\n    return 0;\n}\n"},
    {"c", "static int\nparse_header(struct request *req, const char *line)\n{\n    size_t len = strlen(line);\n    if (len == 0)\n        return -1;\n    req->header = strdup(line);\n    return 0;\n}\n"},
    // C-like C++ with a scope or a standard header; C that names a scope in a comment.
    {"cpp", "    return klass;\n}\n\nMonoObject* Embedding::CreateExpandoObject()\n{\n    static MonoMethod* method;\n    MonoException* exc = NULL;\n\n    if (!method)\n    {\n        method = mono_class_get_method_from_name(klass, \"Create\", -1);\n    }\n    return mono_runtime_invoke(method, NULL, NULL, (MonoObject**)&exc);\n}\n"},
    {"cpp", "#include <stdio.h>\n#include <string>\n\nint main(void)\n{\n    printf(\"%d\\n\", 42);\n    return 0;\n}\n"},
    {"c", "/* Mirrors Parser::next() of the reference implementation. */\nstatic int next_token(struct parser *p)\n{\n    if (p->pos >= p->len)\n        return -1;\n    return p->text[p->pos++];\n}\n"},
    // C and C++ that the scores take for JavaScript: a member function that keeps its object,
    // a loop counter and variables with a type; JavaScript that names both only in its strings
    // and comments, and TypeScript with variables named "int" and "long".
    {"cpp", "    {\n      m_width = w;\n      m_height = h;\n      m_pixels = pixels.data();\n      m_stride = stride_of(w);\n    }\n\n    /**\n     * Number of columns\n     */\n    Index width() const { return m_width; }\n\n    /**\n     * Number of rows\n     */\n    Index height() const { return m_height; }\n"},
    {"c", "      for (int i = 0; i < 4; i++) {\n        result(row, base + i) = values[i].x;\n      }\n    }\n  } else if (!CHECK_COLUMNS) {\n    for (int i = 0; i < 4; i++) {\n      if (base + i < columns) {\n        result(row, base + i) = values[i].x;\n        result(row + 1, base + i) = values[i].y;\n      }\n    }\n  }\n"},
    {"cpp", "    if (!is_digit(text[0]) || !is_digit(text[1]) || text[2] != ':') {\n        return result;\n    }\n\n    const int hours = parse_two(text);\n    if (hours > 23) {\n        return result;\n    }\n\n    text += 3; // the hours\n    const int minutes = parse_two(text);\n    text += 2; // the minutes\n\n    int seconds;\n    if (text[0] == ':') {\n        seconds = parse_two(text + 1);\n        text += 3;\n    } else {\n        seconds = 0;\n    }\n"},
    {"typescript", "export const schema = z.object({\n  name: z.string().min(1),\n  int: z.number().int(),\n});\n\nconst int = z.number().int();\nconst long = z.string().min(3);\n"},
    {"javascript", "const header = 'std::vector<int> values;';\nfor (let i = 0; i < lines.length; i++) {\n  // for (int i = 0; i < n; i++) in the generated code\n  out.push(`  ${lines[i]}; // Widget::paint() const`);\n}\n"},
    // C++ that names IDL's words in its strings.
    {"cpp", "// Words that only an interface definition has.\nconstexpr std::array<std::string_view, 3> kSigns = {\"coclass \", \"dispinterface \", \"[propget\"};\n\nbool HasSign(std::string_view text)\n{\n    return std::any_of(kSigns.begin(), kSigns.end(),\n                       [text](std::string_view s) { return text.find(s) != std::string_view::npos; });\n}\n"},
    {"vb", "Private Sub cmdOK_Click()\n    Dim strName As String\n    strName = txtName.Text\n    If strName = \"\" Then\n        MsgBox \"Please enter a name\"\n        Exit Sub\n    End If\n    Unload Me\nEnd Sub\n"},
    {"vb", "Public Function Add(ByVal a As Integer, ByVal b As Integer) As Integer\n    ' Adds two numbers\n    Add = a + b\nEnd Function\n"},
    {"idl", "[\n    object,\n    uuid(0A1B2C3D-1111-2222-3333-444455556666),\n    pointer_default(unique)\n]\ninterface IGreeter : IUnknown\n{\n    HRESULT Greet([in] BSTR name, [out, retval] BSTR* result);\n};\n"},
    {"idl", "[Exposed=Window]\ninterface Notification : EventTarget {\n  constructor(DOMString title);\n  readonly attribute DOMString title;\n  undefined close();\n};\n"},
    // MIDL 3 members, and an import of another definition.
    {"idl", "    String Title { get; set; };\n    Boolean IsEnabled { get; };\n    void Refresh();\n"},
    {"idl", "import \"Types.idl\";\n\nnamespace Demo\n{\n    interface IGreeter\n    {\n        String Greet(String name);\n    }\n}\n"},
    // COM's attribute lists among C's declarations; UNO's modules, guards and attributes.
    {"idl", "    typedef struct tagShelfInfo\n    {\n        DWORD cbSize;\n        DWORD fFlags;\n        HWND hwndOwner;\n        LPCSTR pszLabel;\n        INT nSlots;\n    } SHELFINFO, *LPSHELFINFO;\n\n    HRESULT Arrange(\n        [in] LPSHELFINFO pInfo);\n"},
    {"idl", "typedef struct _SHELF_ITEMS {\n    DWORD dwVersion;\n    [unique] LPWSTR pszTitle;\n    [unique] LPWSTR pszOwner;\n    DWORD cItems;\n    [size_is(cItems)] SHELF_ITEM *pItems;\n} SHELF_ITEMS, *LPSHELF_ITEMS;\n"},
    {"idl", "#ifndef __org_example_shapes_FillStyle_idl__\n#define __org_example_shapes_FillStyle_idl__\n\nmodule org { module example { module shapes {\n\nconstants FillStyle\n{\n    const short NONE = 0;\n    const short SOLID = 1;\n    const short HATCHED = 2;\n};\n\n}; }; };\n\n#endif\n"},
    {"idl", "    /** the shape drawn first, if the #FirstShapeOn is `TRUE`.\n        @throws org::example::container::NoSuchElementException\n            If the drawing has no first shape.\n        @see XShape\n    */\n    [attribute,readonly] org::example::shapes::XShape FirstShape\n    {\n        get raises (org::example::container::NoSuchElementException);\n    };\n\n    /** the shape drawn last.\n        @see XShape\n    */\n    [attribute,readonly] org::example::shapes::XShape LastShape;\n"},
    // The same words in brackets as a C++ capture, a Python list and an optional parameter of JSDoc;
    // a module of TypeScript's.
    {"cpp", "void Apply(const std::vector<int>& values, int in)\n{\n    std::for_each(values.begin(), values.end(), [in](int v) {\n        std::cout << v + in << std::endl;\n    });\n}\n"},
    {"python", "def getter(environment, attribute):\n    if isinstance(attribute, str):\n        parts = attribute.split(\",\")\n    else:\n        parts = [attribute]\n    return [environment.getitem(p) for p in parts]\n"},
    {"javascript", "/**\n * @param {Parser} parser\n * @param {boolean} [attribute] whether a value follows\n */\nfunction readTagName(parser, attribute = false) {\n  const start = parser.index;\n  return parser.template.slice(start, parser.index);\n}\n"},
    {"typescript", "module Validation {\n    export interface StringValidator {\n        isAcceptable(s: string): boolean;\n    }\n\n    const lettersRegexp = /^[A-Za-z]+$/;\n\n    export class LettersOnlyValidator implements StringValidator {\n        isAcceptable(s: string) {\n            return lettersRegexp.test(s);\n        }\n    }\n}\n"},
    // A script of the Windows Script Host.
    {"vb", "strPath = WScript.Arguments(0)\nstrName = WScript.Arguments(1)\nstrIcon = WScript.Arguments(2)\n"},
    {"def", "LIBRARY mylib\nEXPORTS\n    mylib_open @1\n    mylib_close @2\n    mylib_read @3\n"},
    {"def", "; module definition\nLIBRARY \"Helper\"\nDESCRIPTION 'Helper library'\nEXPORTS\n    DllGetClassObject PRIVATE\n    DllCanUnloadNow PRIVATE\n"},
    // Rows of data and documentation, which read like text or JavaScript but for SQL's statements.
    {"sql", "INSERT INTO street_rules (rule) VALUES ('0 25 22 3 6 6 18 -1 1 1 2 3 3 4 5 -1 1 16');\nINSERT INTO street_rules (rule) VALUES ('0 25 22 3 6 6 18 0 -1 1 1 2 3 3 4 5 5 -1 1 16');\nINSERT INTO street_rules (rule) VALUES ('0 25 22 11 6 0 -1 1 1 2 3 4 5 -1 1 17');\nINSERT INTO street_rules (rule) VALUES ('0 25 22 11 6 21 -1 1 1 2 3 4 5 -1 1 16');\nINSERT INTO street_rules (rule) VALUES ('0 25 22 11 6 23 -1 1 1 2 3 4 5 -1 1 16');\n"},
    {"sql", "COMMENT ON FUNCTION shelf_area(shelf) IS 'args: s - Returns the area of the shelf';\n\nCOMMENT ON FUNCTION shelf_is_empty(shelf) IS 'args: s - Tests whether the shelf holds nothing.';\n\nCOMMENT ON FUNCTION shelf_make_empty(shelf) IS 'args: s - Empties the shelf.';\n"},
    {"sql", "INSERT INTO words (id, seq, word, stdword, token, is_custom) VALUES (528, 1, 'AVE', 'AVENUE', 24, false);\nINSERT INTO words (id, seq, word, stdword, token, is_custom) VALUES (529, 1, 'BLVD', 'BOULEVARD', 2, false);\nINSERT INTO words (id, seq, word, stdword, token, is_custom) VALUES (530, 2, 'BLVD', 'BOULEVARD', 24, false);\nINSERT INTO words (id, seq, word, stdword, token, is_custom) VALUES (417, 2, 'CRES', 'CRESCENT', 2, false);\nINSERT INTO words (id, seq, word, stdword, token, is_custom) VALUES (421, 2, 'CRT', 'COURT', 2, false);\n"},
    // C++ by a member function's "const"; Java's generated fields, which PHP would give a "$".
    {"cpp", "    Status ReadUnsignedValue( const char* key, unsigned int* value ) const {\n        const Entry* e = FindEntry( key );\n        if ( !e ) {\n            return STATUS_NO_ENTRY;\n        }\n        return e->ReadUnsigned( value );\n    }\n"},
    {"java", "        public static int[] ShelfView = { 0x010100c4, 0x7f040074, 0x7f0400a0 };\n        public static int ShelfView_android_orientation = 0;\n        public static int ShelfView_slotCount = 1;\n        public static int ShelfView_reverseOrder = 2;\n        public static int ShelfView_spanCount = 3;\n"},
    {"php", "<?php\n\nclass Counter\n{\n    public static int $count = 0;\n    private const LIMIT = 10;\n\n    public function add(int $n): void\n    {\n        self::$count += $n;\n    }\n}\n"},
    // PHP that reads like JavaScript but for "->" and "foreach (… as".
    {"php", "function get_shelf_locations() {\n\t$locations = get_option_value( 'shelf_locations' );\n\treturn ( is_array( $locations ) ) ? $locations : array();\n}\n\nfunction has_shelf( $location ) {\n\t$registered = get_registered_shelves();\n\treturn isset( $registered[ $location ] ) && $this->shelves->has( $location );\n}\n"},
    {"php", "\tif ( headers_already_sent() ) {\n\t\treturn false;\n\t}\n\n\t$all_settings = load_all_settings();\n\t$names         = (array) $names;\n\t$removed      = false;\n\n\tforeach ( $names as $name ) {\n\t\tif ( isset( $all_settings[ $name ] ) ) {\n\t\t\tunset( $all_settings[ $name ] );\n\t\t\t$removed = true;\n\t\t}\n\t}\n\n\tif ( $removed ) {\n\t\treturn save_all_settings( $all_settings );\n\t}\n\n\treturn false;\n}\n\n/**\n * Loads all settings of the interface.\n *\n * @since 2.7.0\n"},
    // Exports cut from the middle of a list: the names alone.
    {"def", "    GetProcAddress\n    GetModuleHandleA\n    GetModuleHandleW\n    LoadLibraryA\n    LoadLibraryW\n    FreeLibrary\n"},
    {"java", "public class Greeter {\n    private final String name;\n\n    public Greeter(String name) {\n        this.name = name;\n    }\n\n    @Override\n    public String toString() {\n        return \"Hello, \" + name;\n    }\n}\n"},
    {"csharp", "using System;\nusing System.Linq;\n\nnamespace Demo\n{\n    public class Program\n    {\n        public static void Main(string[] args)\n        {\n            var names = args.Where(a => a.Length > 0).ToList();\n            Console.WriteLine($\"{names.Count} names\");\n        }\n    }\n}\n"},
    {"javascript", "const express = require('express');\nconst app = express();\n\napp.get('/', function (req, res) {\n  res.send('Hello World');\n});\n\nmodule.exports = app;\n"},
    // Types in documentation and strings, and a computed key, are no TypeScript.
    {"javascript", "/**\n * @param {string} name\n * @returns {Promise<void>}\n */\nfunction load(name) {\n  const options = { [name]: true }; // name: string\n  return fetch(`/api/${name}: any`, options);\n}\n"},
    // The same imports in Java, with ";", and in Kotlin, without.
    {"java", "import androidx.annotation.NonNull;\nimport androidx.core.content.ContextCompat;\nimport com.facebook.react.bridge.ReactApplicationContext;\nimport com.facebook.react.uimanager.ViewManager;\n\nimport java.util.ArrayList;\n"},
    {"kotlin", "import androidx.annotation.NonNull\nimport androidx.core.content.ContextCompat\nimport com.facebook.react.bridge.ReactApplicationContext\nimport com.facebook.react.uimanager.ViewManager\n\nimport java.util.ArrayList\n"},
    // C's constants among comments read like Go but end with ";"; cgo's C preamble is a comment.
    {"c", "\t// Formatting flags\n\n\t// Indent the nodes as deep as they are in the tree.\n\tconst unsigned int format_indent = 0x01;\n\n\t// Write a byte order mark first. Off by default.\n\tconst unsigned int format_write_bom = 0x02;\n\n\t// Write no indentation and no line breaks. Off by default.\n\tconst unsigned int format_raw = 0x04;\n"},
    {"go", "package main\n\n/*\n#include <stdio.h>\nstatic void hello(void) { printf(\"hello\\n\"); }\n*/\nimport \"C\"\n\nfunc main() {\n\tfor i := 0; i < 3; i++ {\n\t\tC.hello()\n\t}\n}\n"},
    // An array of PHP's with nothing but string keys, and TypeScript's type guard before an arrow.
    {"php", "        'aac' => 'audio/aac',\n        'abw' => 'application/x-abiword',\n        'arc' => 'application/x-freearc',\n        'avif' => 'image/avif',\n        'avi' => 'video/x-msvideo',\n        'azw' => 'application/vnd.amazon.ebook',\n        'bin' => 'application/octet-stream',\n        'bmp' => 'image/bmp',\n        'bz' => 'application/x-bzip',\n        'bz2' => 'application/x-bzip2',\n"},
    // Ruby's hash with its keys aligned, which reads like JSON but for the arrows.
    {"ruby", "      \"Lisbon\"                       => \"Europe/Lisbon\",\n      \"Madrid\"                       => \"Europe/Madrid\",\n      \"Oslo\"                         => \"Europe/Oslo\",\n      \"Riga\"                         => \"Europe/Riga\",\n      \"Tallinn\"                      => \"Europe/Tallinn\",\n      \"Vilnius\"                      => \"Europe/Vilnius\",\n"},
    {"typescript", "const isA = (s: string): s is 'a' => s === 'a';\nconst names = ['a', 'b'].filter(isA);\nexport default names;\n"},
    // A backtick inside a regular expression opens no template string.
    {"javascript", "'use strict';\n\nconst FENCE = /```/;\nconst help = `usage: render(name: string, count: number)`;\n\nfunction isFence(line) {\n  return FENCE.test(line.trim());\n}\n\nmodule.exports = { help, isFence };\n"},
    // Type parameters on lines of their own; a call signature, which is no element.
    {"typescript", "export const createSelector = <\n  TState,\n  TResult,\n>(\n  pick,\n) => (state) => pick(state)\n"},
    {"typescript", "export interface Produce {\n  <Base>(base: Base, recipe: (draft: Base) => void): Base\n  <Base>(base: Base): Base\n}\n"},
    // Call signatures whose type parameters have a bound or a default; an element with its
    // attributes, which they are not.
    {"typescript", "export interface Reducer {\n  /** Reduces with the state's own type. */\n  <State extends object>(state: State, action: Action): State;\n  /** Reduces with a payload. */\n  <State, Payload = unknown>(state: State, payload: Payload): State;\n}\n"},
    {"tsx", "export function Row({ onPress, disabled, children }: RowProps) {\n  const pressed = useRef(false);\n  return (\n    <Pressable onPress={onPress} disabled={disabled}>\n      {children}\n"},
    {"typescript", "export interface User {\n  id: number;\n  name: string;\n}\n\nexport function greet(user: User): string {\n  return `Hello, ${user.name}`;\n}\n"},
    // No annotation, but type arguments, which JavaScript would read as two comparisons.
    {"typescript", "const names = useMemo<string[]>(() => items.map((i) => i.name), [items]);\nconst first = names[0];\nif (first) {\n  console.log(first.toUpperCase());\n}\nexport default names;\n"},
    {"tsx", "import React from 'react';\n\ntype Props = { title: string };\n\nexport function Header({ title }: Props) {\n  return (\n    <header className=\"top\">\n      <h1>{title}</h1>\n    </header>\n  );\n}\n"},
    {"go", "package main\n\nimport (\n\t\"fmt\"\n\t\"os\"\n)\n\nfunc main() {\n\tif len(os.Args) < 2 {\n\t\tfmt.Println(\"usage: hello NAME\")\n\t\treturn\n\t}\n\tfmt.Printf(\"Hello, %s\\n\", os.Args[1])\n}\n"},
    {"rust", "use std::collections::HashMap;\n\nfn count(words: &[&str]) -> HashMap<String, usize> {\n    let mut map = HashMap::new();\n    for w in words {\n        *map.entry(w.to_string()).or_insert(0) += 1;\n    }\n    map\n}\n"},
    {"python", "import os\n\n\ndef list_files(path):\n    \"\"\"Returns the files under path.\"\"\"\n    for root, dirs, files in os.walk(path):\n        for name in files:\n            yield os.path.join(root, name)\n"},
    // "#include" in a string does not make C.
    {"python", "def header(name):\n    return '#include <%s.h>\\n' % name\n\n\nclass Writer:\n    def __init__(self):\n        self.lines = []\n"},
    {"bash", "#!/bin/bash\nset -e\n\nfor f in *.txt; do\n    if [ -f \"$f\" ]; then\n        echo \"Processing $f\"\n        wc -l \"$f\"\n    fi\ndone\n"},
    // A query inside a shell heredoc is still a shell script.
    {"bash", "#!/bin/sh\nDB=${1:-test}\npsql \"$DB\" <<EOF\nSELECT name, count(*)\nFROM users\nGROUP BY name;\nEOF\necho \"done: $?\"\n"},
    {"sql", "CREATE TABLE users (\n    id SERIAL PRIMARY KEY,\n    name VARCHAR(100) NOT NULL,\n    created_at TIMESTAMP DEFAULT now()\n);\n\nSELECT name FROM users WHERE id = 1;\n"},
    // "END IF;" ends a block of SQL too.
    {"sql", "CREATE FUNCTION check_age(age integer) RETURNS void AS $$\nBEGIN\n    IF age < 0 THEN\n        RAISE EXCEPTION 'negative age';\n    END IF;\nEND;\n$$ LANGUAGE plpgsql;\n"},
    {"kotlin", "data class User(val name: String, val age: Int)\n\nfun main() {\n    val users = listOf(User(\"Ann\", 30), User(\"Bob\", 25))\n    users.filter { it.age > 26 }.forEach { println(it.name) }\n}\n"},
    {"swift", "import Foundation\n\nstruct Point {\n    var x: Double\n    var y: Double\n}\n\nfunc distance(_ a: Point, _ b: Point) -> Double {\n    let dx = a.x - b.x\n    let dy = a.y - b.y\n    return (dx * dx + dy * dy).squareRoot()\n}\n"},
    {"ruby", "class Greeter\n  attr_reader :name\n\n  def initialize(name)\n    @name = name\n  end\n\n  def greet\n    puts \"Hello, #{name}\"\n  end\nend\n"},
    {"php", "<?php\n\nnamespace App;\n\nclass Greeter\n{\n    public function greet(string $name): string\n    {\n        return \"Hello, \" . $name;\n    }\n}\n"},
    // PHP without "<?php", "->" or "foreach": its "array(" and its variables' assignments;
    // JavaScript with a function named "array", and jQuery's "$" variables.
    {"php", "/**\n * Finds every sidebar the theme registers and the widgets placed in each.\n *\n * @since 2.4.0\n *\n * @return int[] Widget counts keyed by the sidebar's name. If the theme\n *               registers none, an empty array.\n */\nfunction get_sidebar_widget_counts() {\n	$counts = get_theme_mod( 'sidebar_widget_counts' );\n	return ( is_array( $counts ) ) ? $counts : array();\n}\n\n/**\n"},
    {"php", "        array(\n            array(-1837261, 8820331, -2291004, 771203, 15520877, -9011298),\n            array(6612093, -3018877, 12004551, -660218, -4419023, 2281190),\n        ),\n        array(\n            array(9902113, -4471026, 1188264, -13022871, 550182, 7739012),\n            array(-2200914, 6613087, -9127733, 4410926, -881205, 10345521),\n        ),\n"},
    {"php", " * @see get_feed_url()\n */\nfunction feed_output_link_head() {\n	$feed_root = get_feed_url();\n\n	if ( empty( $feed_root ) ) {\n		return;\n	}\n\n	printf( '<link rel=\"alternate\" href=\"%s\" />', esc_url( $feed_root ) );\n\n	$entry = feed_get_current_entry();\n\n	if ( $entry ) {\n		printf( '<link rel=\"related\" href=\"%s\" />', esc_url( feed_url( $entry ) ) );\n	}\n}\n"},
    {"javascript", "const weights = array( [ 1.0, 0.75, 0.5, 0.25 ] );\nconst tints = uniformArray( this.tints );\n\nfor ( let i = 0; i < this.levels; i ++ ) {\n	this.passes.push( this.makePass( weights.element( i ) ) );\n}\n"},
    {"javascript", "function togglePanel() {\n  $panel = $('#panel');\n  $panel.toggleClass('open');\n  $button.attr('aria-expanded', $panel.hasClass('open'));\n}\n"},
    {"json", "{\n  \"name\": \"demo\",\n  \"version\": \"1.0.0\",\n  \"dependencies\": {\n    \"express\": \"^4.18.2\"\n  }\n}\n"},
    // An array of objects: JavaScript could hold it, but it is data.
    {"json", "[\n  {\"id\": 1, \"name\": \"Ann\", \"active\": true},\n  {\"id\": 2, \"name\": \"Bob\", \"active\": false},\n  {\"id\": 3, \"name\": null, \"active\": true}\n]\n"},
    // C++/CLI, which reads like C# but for its scopes.
    {"cpp", "    for each (PropertyInfo^ property in type->GetProperties(BindingFlags::Public | BindingFlags::Instance))\n    {\n        if (property->CanRead)\n        {\n            result->Add(property->Name, property->GetValue(target));\n        }\n    }\n\n    if (result->Count == 0)\n    {\n        throw gcnew System::InvalidOperationException(\"The object has no property to read.\");\n    }\n"},
    // C# that reads like Java but for its methods' names in PascalCase, and its pointers.
    {"csharp", "        if (!File.Exists(path)) {\n            throw new FileNotFoundException(path);\n        }\n        Stream input = File.OpenRead(path);\n        try {\n            Reader reader = new Reader(input);\n            return reader.ReadAll();\n        } finally {\n            input.Close();\n        }\n"},
    {"csharp", "        try\n        {\n            byte* source = (byte*)pointer;\n            int value;\n            byte* target = (byte*)&value;\n\n            target[0] = source[0];\n            target[1] = source[1];\n            target[2] = source[2];\n            target[3] = source[3];\n\n            return value;\n        }\n        catch (NullReferenceException)\n        {\n            throw new Exception(\"Access violation.\");\n        }\n"},
    // C# whose strings name C++'s scopes, and Qt's C++ with its own "public slots:" and "foreach".
    {"csharp", "    private static void TaskCompleted(Task<object> task, object state)\n    {\n        DebugMessage(\"Embedding::TaskCompleted - state {0}\", task.Status);\n        if (task.IsFaulted)\n        {\n            Marshal.WriteInt32(taskState, (int)TaskStatus.Faulted);\n        }\n    }\n"},
    {"csharp", "    DebugMessage(\"Embedding::Initialize (CLR) - Starting\");\n    IntPtr handle = Marshal.ReadIntPtr(context);\n    string directory = Marshal.PtrToStringUTF8(handle) ?? string.Empty;\n    RuntimeDirectory = directory;\n    DebugMessage(\"Embedding::Initialize (CLR) - Done\");\n"},
    // C#'s type test and lowercase "string" parameters; Java with a variable named "string".
    {"csharp", "        private void Fail(IPromise promise, String path, Exception error)\n        {\n            if (error is FileNotFoundException) {\n                FailNotFound(promise, path);\n                return;\n            }\n\n            promise.Reject(error);\n        }\n\n        private void Notify(string name, JObject data)\n        {\n            Emitter.emit(name, data);\n        }\n"},
    {"java", "    public static String join(List<String> parts) {\n        StringBuilder out = new StringBuilder();\n        for (String string : parts) {\n            if (out.length() > 0)\n                out.append(\", \");\n            out.append(string);\n        }\n        return out.toString();\n    }\n"},
    // C# that reads like Java and JavaScript but for "using (" and "await"; Java with a variable "is".
    {"csharp", "                    using (var input = await reply.Content.ReadAsStreamAsync())\n                    {\n                        var expected = length ?? -1;\n                        var chunk = new byte[8 * 1024];\n                        var count = 0;\n                        while ((count = await input.ReadAsync(chunk, 0, chunk.Length)) > 0)\n                        {\n                            cancel.ThrowIfCancellationRequested();\n                            await output.WriteAsync(chunk, 0, count);\n                        }\n                    }\n"},
    {"java", "        public int available() throws IOException {\n            InputStream is = openStream();\n            return is != null ? is.available() : -1;\n        }\n\n        public int read() throws IOException {\n            InputStream is = openStream();\n            return is != null ? is.read() : -1;\n        }\n"},
    {"cpp", "class Window : public QWidget\n{\n    Q_OBJECT\npublic slots:\n    void refresh();\nprivate:\n    QStringList m_names;\n};\n\nvoid Window::refresh()\n{\n    foreach (const QString &name, m_names)\n        qDebug() << name;\n}\n"},
    // Block scalars of prose between the keys.
    {"yaml", "Style/MinMax:\n  Description: >-\n                 Use `Enumerable#minmax` instead of `Enumerable#min`\n                 and `Enumerable#max` in conjunction.\n  Enabled: true\n  VersionAdded: '0.50'\n\nStyle/MissingElse:\n  Description: >-\n                Require if/case expressions to have an else branch.\n  Enabled: false\n"},
    {"yaml", "name: build\non:\n  push:\n    branches: [main]\njobs:\n  test:\n    runs-on: ubuntu-latest\n    steps:\n      - uses: actions/checkout@v4\n      - run: make test\n"},
    {"html", "<!DOCTYPE html>\n<html>\n<head>\n  <title>Demo</title>\n</head>\n<body>\n  <div class=\"main\">\n    <p>Hello <a href=\"/\">home</a></p>\n  </div>\n</body>\n</html>\n"},
    {"css", "body {\n  margin: 0;\n  font-family: sans-serif;\n}\n\n.header a:hover {\n  color: #336699;\n  text-decoration: underline;\n}\n"},
    // Custom properties, which open like SQL's comments, and TypeScript's members, which end
    // like CSS's properties.
    {"css", "  --accent-10-invert-l: var(--accent-50-l);\n  --accent-10: hsla(var(--accent-h), var(--accent-s), var(--accent-10-l), 1);\n  --accent-15-invert-l: var(--accent-55-l);\n  --accent-15: hsla(var(--accent-h), var(--accent-s), var(--accent-15-l), 1);\n  --accent-20-invert-l: var(--accent-60-l);\n  --accent-20: hsla(var(--accent-h), var(--accent-s), var(--accent-20-l), 1);\n  --accent-25-invert-l: var(--accent-65-l);\n  --accent-25: hsla(var(--accent-h), var(--accent-s), var(--accent-25-l), 1);\n  --accent-30-invert-l: var(--accent-70-l);\n  --accent-30: hsla(var(--accent-h), var(--accent-s), var(--accent-30-l), 1);\n  --accent-35-invert-l: var(--accent-75-l);\n  --accent-35: hsla(var(--accent-h), var(--accent-s), var(--accent-35-l), 1);\n  --accent-40-invert-l: var(--accent-80-l);\n  --accent-40: hsla(var(--accent-h), var(--accent-s), var(--accent-40-l), 1);\n"},
    // A declaration file's, with React's types but no element; a module's imports under a
    // licence comment, once taken for Kotlin.
    {"typescript", "import * as React from 'react';\nimport type { ViewProps } from 'react-native';\n\nexport interface BadgeProps extends ViewProps {\n  /** The text shown in the badge. */\n  label: string;\n  /** Whether the badge is hidden. */\n  hidden?: boolean | undefined;\n}\n\ndeclare const Badge: React.ComponentType<BadgeProps>;\nexport default Badge;\n"},
    {"typescript", "/**\n * Copyright (c) Example Corp. and affiliates.\n *\n * This file is licensed under the MIT license found in the\n * LICENSE file in the top folder of this project.\n */\n\nimport type { Color } from \"./Colors\";\nexport type { Color } from \"./Colors\";\n/**\n * A pair of colours, one for the light and one for the dark scheme.\n */\n"},
    // SQL's data between its comments, which read like JavaScript's arrays; JavaScript with a
    // query in a template string, and a shell that exports.
    {"sql", "(7101, 'GRID', 7101, 'Grid[Base[Frame[\"Alpha (x-y)\",Datum[\"Alpha Grid 1990\",Shape[\"Ellipse 1980\",6378137,298.25,Unit[\"metre\",1]]],Meridian[\"Zero\",0,Angle[\"degree\",0.01745]],CS[grid,3],Axis[\"east (X)\",east,Order[1]],Axis[\"north (Y)\",north,Order[2]]]]]', '+proj=grid +units=m '),\n--\n-- GRID 7102 : Alpha (x-y)\n--\n(7102, 'GRID', 7102, 'Grid[Base[Frame[\"Beta (x-y)\",Datum[\"Beta Grid 1990\",Shape[\"Ellipse 1980\",6378137,298.25,Unit[\"metre\",1]]],Meridian[\"Zero\",0,Angle[\"degree\",0.01745]],CS[grid,3],Axis[\"east (X)\",east,Order[1]],Axis[\"north (Y)\",north,Order[2]]]]]', '+proj=grid +units=m '),\n--\n-- GRID 7103 : Beta (x-y)\n--\n(7103, 'GRID', 7103, 'Grid[Base[Frame[\"Gamma (x-y)\",Datum[\"Gamma Grid 1990\",Shape[\"Ellipse 1980\",6378137,298.25,Unit[\"metre\",1]]],Meridian[\"Zero\",0,Angle[\"degree\",0.01745]],CS[grid,3],Axis[\"east (X)\",east,Order[1]],Axis[\"north (Y)\",north,Order[2]]]]]', '+proj=grid +units=m '),\n--\n-- GRID 7104 : Gamma (x-y)\n--\n"},
    {"javascript", "const query = `\n  -- the newest first\n  SELECT id, title FROM posts\n  ORDER BY created DESC\n`;\n\nexport async function latest(db) {\n  return db.all(query);\n}\n"},
    {"bash", "export PATH=\"$HOME/bin:$PATH\"\nexport EDITOR=vim\nif [ -d \"$HOME/.local/bin\" ]; then\n    export PATH=\"$HOME/.local/bin:$PATH\"\nfi\n"},
    {"typescript", "export interface ButtonProps {\n  title: string;\n  disabled?: boolean;\n  size: number;\n  onPress: () => void;\n}\n"},
    // UNO's interface with a scoped base, C documented in HTML, and XSL whose paths hold "/*".
    {"idl", "/** Gives access to the books of a shelf.\n\n    <p>The books are kept in the order they were added.  An empty shelf\n    holds no book at all.</p>\n\n    @since 1.2\n*/\ninterface XBookShelf : ::org::example::uno::XInterface\n{\n    /** Returns the number of books.\n\n        <p>Books lent out are counted too.</p>\n    */\n    long getBookCount();\n"},
    {"c", "/** Lends a book to a reader.\n\n    <p>The book must be on the shelf; a lent book stays counted.</p>\n\n    <ul>\n        <li>the reader must hold a card</li>\n        <li>a reader may hold at most five books</li>\n        <li>a book that is <em>reserved</em> stays on the shelf</li>\n    </ul>\n\n    @param shelf the shelf the book is on\n    @param book the book to lend\n    @return whether the book was lent\n*/\nbool shelf_lend(struct shelf *shelf, const char *book);\n\n/** Takes a lent book back.\n\n    <p>A book that was <b>not</b> lent is ignored.</p>\n*/\nvoid shelf_return(struct shelf *shelf, const char *book);\n"},
    {"xml", "  <xsl:variable name=\"lang\" select=\"concat(/*/@lang, /*/@xml:lang)\"/>\n  <xsl:if test=\"count(ancestor::*/section) &gt; 1\">\n    <xsl:value-of select=\"@role\"/>\n  </xsl:if>\n  <xsl:apply-templates select=\"$terms\" mode=\"index-div\">\n    <xsl:with-param name=\"scope\" select=\"$scope\"/>\n  </xsl:apply-templates>\n"},
    // Java cut inside a text block of JavaScript; PHP's and C#'s characters in single quotes.
    {"java", "                    window.addEventListener('resize', function() {\n                      document.body.style.setProperty('--inset-top', '%dpx');\n                    });\n                    \"\"\",\n                    (int) topPx\n                );\n\n                bridge.getView().evaluate(script, null);\n            }\n        });\n    }\n\n    private void setTheme(String theme, String bar) {\n        if (theme.equals(THEME_DEFAULT)) {\n            theme = getThemeForMode();\n        }\n\n        Window window = getActivity().getWindow();\n        if (bar.isEmpty() || bar.equals(BAR_STATUS)) {\n            currentStatusTheme = theme;\n        }\n    }\n"},
    {"php", "\t\t\t// Grave and acute.\n\t\t\t'À' => 'A',\n\t\t\t'à' => 'a',\n\t\t\t'Á' => 'A',\n\t\t\t'á' => 'a',\n\t\t\t'È' => 'E',\n\t\t\t'è' => 'e',\n\t\t\t'É' => 'E',\n\t\t\t'é' => 'e',\n\t\t\t'Ì' => 'I',\n\t\t\t'ì' => 'i',\n\t\t\t'Í' => 'I',\n\t\t\t'í' => 'i',\n\t\t\t'Ò' => 'O',\n\t\t\t'ò' => 'o',\n\t\t\t'Ó' => 'O',\n\t\t\t'ó' => 'o',\n"},
    {"csharp", "        private static int CountWords(string text)\n        {\n            int count = 0;\n            bool inWord = false;\n            foreach (char c in text)\n            {\n                if (c == ' ' || c == '\\n' || c == '\\t')\n                    inWord = false;\n                else if (!inWord && c != 'é')\n                {\n                    inWord = true;\n                    count++;\n                }\n            }\n            return count;\n        }\n"},
    // A stylesheet's rules after its documentation; documentation alone.
    {"css", "/**\n * Spacing between the cards of a shelf.\n */\n/**\n * Breakpoints of the grid, from the narrowest.\n */\n/**\n * Shadows of the raised cards.\n *\n * Keep them light: the cards sit close together and a heavy shadow\n * makes the shelf look crowded on small screens.\n */\n/**\n * Hides the animations where the user asked for less motion.\n */\n.shelf-card {\n  display: flex;\n  margin: 0;\n}\n.shelf-card.is-raised > .shelf-card__title {\n  font-weight: 600;\n}\n"},
    {"javascript", "/**\n * Takes the shelf's cards in their order.\n * @param {Card[]} cards\n * @returns {string}\n */\n"},
    // Type assertions, which TSX would read as elements.
    {"typescript", "        if (hasWatchers(node as any)) {\n            result.watchers = mapAll(<any>getWatchers(node as any), <any>toWatcherTree)\n        }\n        const previous = (<any>this.values_.get(key)).value_\n        return result\n"},
    {"xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project>\n  <modelVersion>4.0.0</modelVersion>\n  <groupId>org.example</groupId>\n  <artifactId>demo</artifactId>\n</project>\n"},
};

TEST(GuessTest, NamesEachLanguage)
{
    for (const GuessCase& c : kCases)
        EXPECT_EQ(GuessLanguage(c.pszText).strLanguage, c.pszLanguage) << c.pszText;
}

// What no user wants converted: it is left alone.
TEST(GuessTest, NoCodeIsText)
{
    const char* const texts[] = {
        "Thanks for the quick reply. I will be in the office on Monday and we can go through the\n"
        "remaining points of the proposal then. Please send me the latest draft before that.\n",
        "https://www.example.org/docs/install?lang=en&version=2",
        "ann.smith@example.com",
        "/home/ann/Documents/report-2024.pdf",
        "C:\\Users\\ann\\Desktop\\notes.txt",
        "hello",
        "42",
        "3.14159",
        "",
        "   \n\t\n",
        "snipmark (2.1-1) unstable; urgency=medium\n\n"
        "  * New upstream release.\n  * Fix the build with newer compilers.\n\n"
        " -- Ann Smith <ann@example.org>  Mon, 02 Dec 2024 10:00:00 +0100\n",
        // One word a line, as a list of a module definition's exports is, but words of prose.
        "Milk\nEggs\nBread\nButter\nCoffee\n",
        // A changelog's entries, a shortlog's, and a commit's author.
        "- Allow contacts without an e-mail address (#5079)\n\n- Relax the address check to allow Unicode in the local part (#5120)\n\n- Keep the attachment name when it has a comma (#3717)\n",
        "Ann Smith (4):\n      shelf: keep a pointer to the local store\n      shelf: read the size from the configuration\n      index: make the writer easier to read\n      sparse-shelf: design notes and format update\n",
        "Author: Ann Smith <ann@example.org>\n",
        // A statement's words opening a line of prose that ends with ";".
        "Update the mirror list before the release;\nthe old hosts are gone.\nDrop table tennis on Friday: the room is booked.\n",
    };
    for (const char* text : texts)
        EXPECT_EQ(GuessLanguage(text).strLanguage, kNoCode) << text;
}

// Code that reads like another language's but has a script's own signs is a script's, which of
// the three the scores decide: strings in single quotes and an optional call where they say C#;
// members with types among documentation, which leave CSS's shape.
TEST(GuessTest, ScriptsOwnSignsMakeAScript)
{
    const char* const texts[] = {
        "      Invariant(lastError != null, 'lastError expected to be set');\n      otherView = (RenderError ?? DefaultRenderError)(\n        lastError.Domain,\n        lastError.Code,\n        lastError.Description);\n    }\n    else if (ViewState != 'IDLE')\n    {\n      Console.Error('the view is in an unknown state');\n    }\n",
        "    if (Handlers == null)\n    {\n        return;\n    }\n\n    Handlers.OnPress?.(Event);\n    Handlers.OnRelease?.(Event);\n    Handlers.Count++;\n    Handlers.Last = Event;\n",
        "     */\n    enabled: boolean;\n  };\n  /** The store to serve. */\n  store: TStore;\n  /**\n   * Lets readers borrow books as well as read them.\n   * Returns always use the desk.\n   * @see https://example.org/docs/lending#overriding-the-default\n   * @default false\n   */\n  allowLending?: boolean;\n  /**\n   * Whether readers can reserve several books in one visit.\n   * @see https://example.org/docs/visits#disabling-reservations\n   * @default true\n   */\n  allowReserving?: boolean;\n  /**\n   * The most books a visit can take. Larger visits get turned away. Set\n   * the reader's limit to the same or a lower number.\n   * @default unlimited\n   */\n",
    };
    for (const char* text : texts)
    {
        const std::string_view name = GuessLanguage(text).strLanguage;
        EXPECT_TRUE(name == "javascript" || name == "typescript" || name == "tsx") << name << "\n" << text;
    }
}

// Every answer is a name --lang knows or "text", whatever the bytes.
TEST(GuessTest, AnswersANameForAnyBytes)
{
    std::string bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919) % 256);
    const std::string texts[] = {bytes, std::string(200000, 'x'), std::string(100, '\0'),
                                 "\xEF\xBB\xBF" "EXPORTS\n    f @1\n    g @2\n"};
    for (const std::string& text : texts)
    {
        const std::string_view name = GuessLanguage(text).strLanguage;
        bool known = false;
        for (const char* language : kGuessLanguages)
            known = known || name == language;
        EXPECT_TRUE(known) << name;
    }
    EXPECT_EQ(GuessLanguage(texts[3]).strLanguage, "def"); // after a byte order mark
}

// Only the first 64 KiB are read: what follows cannot change the answer.
TEST(GuessTest, ReadsOnlyTheFirst64KiB)
{
    std::string text;
    while (text.size() < kGuessReadLimit)
        text += "def f(x):\n    return x + 1\n";
    text.resize(kGuessReadLimit);
    const std::string_view before = GuessLanguage(text).strLanguage;
    EXPECT_EQ(before, "python");
    EXPECT_EQ(GuessLanguage(text + "\n#include <stdio.h>\nint main(void) { return 0; }\n").strLanguage,
              before);
}

// Between two close guesses the previous copy's language wins, and only then.
TEST(GuessTest, PreviousLanguageWinsATie)
{
    // Valid C and C++ alike: the two best guesses are close.
    const char* const tie = "int total = 0;\nwhile (i < n)\n    total += values[i++];\n";
    const LanguageGuess alone = GuessLanguage(tie);
    ASSERT_TRUE(alone.bClose) << alone.strBest << " " << alone.strRunnerUp;
    EXPECT_EQ(alone.strLanguage, alone.strBest);
    EXPECT_EQ(GuessLanguage(tie, alone.strRunnerUp).strLanguage, alone.strRunnerUp);
    EXPECT_EQ(GuessLanguage(tie, alone.strBest).strLanguage, alone.strBest);
    // A previous language that is not one of the two changes nothing.
    EXPECT_EQ(GuessLanguage(tie, "yaml").strLanguage, alone.strBest);

    // A clear guess stays, whatever came before.
    const char* const clear = kCases[0].pszText;
    ASSERT_FALSE(GuessLanguage(clear).bClose);
    EXPECT_EQ(GuessLanguage(clear, "python").strLanguage, "cpp");

    // Prose stays prose after code.
    EXPECT_EQ(GuessLanguage("Meeting moved to Friday.", "python").strLanguage, kNoCode);
}

// The guesser's names of the four exact languages are the table's names.
TEST(GuessTest, NamesAreTheLanguageTablesNames)
{
    for (const char* name : {"cpp", "vb", "idl", "def"})
        EXPECT_GE(FindLanguage(name), 0) << name;
}
} // namespace
