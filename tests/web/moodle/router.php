<?php
// The server of a test LMS that treats a SCORM 1.2 package as Moodle does, for PHP's built-in
// server (php -S 127.0.0.1:PORT -d max_input_vars=1000 router.php), with the folder it serves
// as its document root and the attempts kept in the JSON file named by RTG_LMS_STORE.
//
//   POST /moodle/datamodel.php[?api=beacon&sent=N[&late=1|&lost=1]][?refuse=false|500]
//                               a commit: form variables as Moodle's player sends them (form-
//                               encoded, or as a beacon's multipart form data), parsed by PHP
//                               itself (so that what max_input_vars drops is dropped); stored
//                               into the attempt, and answered "true" and error 0 even then, as
//                               Moodle does; late, held back until the next launch's values
//                               are made; lost, never stored (as a request lost on the way);
//                               refused, not stored, and answered "false" with error 101, or
//                               with an HTTP error
//   GET  /moodle/player.php?attempt=N&sco=ADDRESS[&mode=browse|normal][&OPTION=VALUE...]
//                               the player page, with what it starts the SCO with in itself: the
//                               attempt's stored values, entry and lesson_mode as Moodle decides
//                               them, and its stored interactions at their indexes; sent
//                               cacheable, as Moodle
//                               sends it (player.js tells the options)
//   GET  /moodle/course.php?attempt=N&sco=ADDRESS
//                               the course page the player's "Exit activity" goes to, with the
//                               activity's Enter and Preview
//   GET  /moodle/state.php      every attempt as stored, and every commit as it arrived
//   GET  /moodle/report.php?roster=JSON&lang=pl|en&columns=qras[&format=text|ods|xlsx]
//                               the Interactions report's download of the stored attempts: as
//                               text, or as Moodle's ODS and Excel writers make it
//   GET  /sandboxed/NAME        the package's page NAME, served sandboxed with scripts only
//   anything else               a file of the document root

$store = getenv('RTG_LMS_STORE');
$path = parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH);

function load_store(string $store): array {
    $text = is_file($store) ? file_get_contents($store) : '';
    $data = $text === '' ? null : json_decode($text, true);
    return is_array($data) ? $data : ['attempts' => [], 'commits' => []];
}

function save_store(string $store, array $data): void {
    file_put_contents($store, json_encode($data, JSON_UNESCAPED_UNICODE), LOCK_EX);
}

function answer_json($value): void {
    header('Content-Type: application/json');
    header('Cache-Control: no-store');
    echo json_encode($value, JSON_UNESCAPED_UNICODE);
}

// "cmi__interactions_12__student_response" is cmi.interactions.12.student_response.
function element_name(string $variable): string {
    return preg_replace('/_(\d+)\./', '.$1.', str_replace('__', '.', $variable));
}

if ($path === '/moodle/datamodel.php' && $_SERVER['REQUEST_METHOD'] === 'POST') {
    // A beacon's multipart form cannot be counted from the raw body (PHP has taken it): the
    // player says in the address how many variables it sent.
    $raw = file_get_contents('php://input');
    $sent = isset($_GET['sent']) ? (int)$_GET['sent'] : ($raw === '' ? 0 : count(explode('&', $raw)));
    $data = load_store($store);
    $commit = ['attempt' => (string)($_POST['attempt'] ?? ''), 'sent' => $sent,
               'received' => count($_POST), 'beacon' => ($_GET['api'] ?? '') === 'beacon',
               'elements' => []];
    foreach ($_POST as $variable => $value) {
        if (strpos($variable, 'cmi__') === 0) {
            $commit['elements'][element_name($variable)] = $value;
        }
    }
    $refusal = $_GET['refuse'] ?? '';
    if ($refusal === '500' || $refusal === 'false') {
        // Kept apart, so that a test can tell it arrived, and never stored.
        $data['refused'][] = $commit;
        save_store($store, $data);
        if ($refusal === '500') {
            http_response_code(500);
            header('Content-Type: text/html');
            echo '<p>Internal Server Error</p>';
        } else {
            header('Content-Type: text/plain');
            echo "false\n101";
        }
        return true;
    }
    if (isset($_GET['lost'])) {
        // Lost on the way: kept apart, so that a test can tell it was sent, and never stored.
        $data['lost'][] = $commit;
    } elseif (isset($_GET['late'])) {
        $data['late'][] = $commit;
    } else {
        $data = store_commit($data, $commit);
    }
    save_store($store, $data);
    header('Content-Type: text/plain');
    echo "true\n0";
    return true;
}

// A commit's elements stored into its attempt.
function store_commit(array $data, array $commit): array {
    $attempt = $commit['attempt'];
    $stored = $data['attempts'][$attempt] ?? ['values' => [], 'interactions' => []];
    foreach ($commit['elements'] as $element => $value) {
        if (preg_match('/^cmi\.interactions\.(\d+)\.(\w+)$/', $element, $parts)) {
            $stored['interactions'][$parts[1]][$parts[2]] = $value;
        } else {
            $stored['values'][$element] = $value;
        }
    }
    ksort($stored['interactions'], SORT_NUMERIC);
    $data['attempts'][$attempt] = $stored;
    $data['commits'][] = $commit;
    return $data;
}

// What the player starts a SCO with, as Moodle decides it: review for an attempt every SCO of
// which is completed, passed or failed (unless a mode is asked for), entry "resume" whenever the
// last exit was "suspend" (in review too), "ab-initio" for a new attempt.
function launch_values(array $data, string $attempt, ?string $asked): array {
    $stored = $data['attempts'][$attempt] ?? null;
    $values = $stored['values'] ?? [];
    $status = $values['cmi.core.lesson_status'] ?? '';
    $finished = in_array($status, ['completed', 'passed', 'failed'], true);
    if ($stored === null) {
        $entry = 'ab-initio';
    } else {
        $entry = ($values['cmi.core.exit'] ?? '') === 'suspend' ? 'resume' : '';
    }
    $mode = $asked ?? ($finished ? 'review' : 'normal');
    return [
        'def' => [
            'cmi.core.student_id' => 'student1',
            'cmi.core.student_name' => 'Kowalska, Anna',
            'cmi.core.lesson_location' => $values['cmi.core.lesson_location'] ?? '',
            'cmi.core.credit' => $mode === 'normal' ? 'credit' : 'no-credit',
            'cmi.core.lesson_status' => $status,
            'cmi.core.entry' => $entry,
            'cmi.core.score.raw' => $values['cmi.core.score.raw'] ?? '',
            'cmi.core.score.max' => $values['cmi.core.score.max'] ?? '',
            'cmi.core.score.min' => $values['cmi.core.score.min'] ?? '',
            'cmi.core.total_time' => $values['cmi.core.total_time'] ?? '00:00:00',
            'cmi.core.lesson_mode' => $mode,
            'cmi.core.exit' => $values['cmi.core.exit'] ?? '',
            'cmi.suspend_data' => $values['cmi.suspend_data'] ?? '',
            'cmi.launch_data' => '',
            'cmi.comments' => $values['cmi.comments'] ?? '',
            'cmi.student_data.mastery_score' => '',
            'cmi.student_data.max_time_allowed' => '',
            'cmi.student_data.time_limit_action' => '',
        ],
        // Each at its own index: one lost on the way leaves a gap.
        'interactions' => (object)($stored['interactions'] ?? []),
    ];
}

// A page of the test LMS from its template beside this file, the marks replaced.
function page_from(string $template, array $marks): void {
    header('Content-Type: text/html; charset=utf-8');
    echo strtr(file_get_contents(__DIR__ . '/' . $template), $marks);
}

if ($path === '/moodle/player.php') {
    $attempt = (string)($_GET['attempt'] ?? '1');
    $sco = (string)($_GET['sco'] ?? '');
    $data = load_store($store);
    $launch = launch_values($data, $attempt, $_GET['mode'] ?? null);
    // Saves that were overtaken by this launch arrive now.
    foreach ($data['late'] ?? [] as $commit) {
        $data = store_commit($data, $commit);
    }
    unset($data['late']);
    save_store($store, $data);
    $options = [];
    foreach (['failInitialize', 'nullValues', 'app', 'offline', 'lateBeacons'] as $flag) {
        if (isset($_GET[$flag])) {
            $options[$flag] = true;
        }
    }
    foreach (['countOverride', 'stuckError', 'sandbox', 'refuseCarrying', 'refuseHow',
              'loseCarrying'] as $text) {
        if (isset($_GET[$text])) {
            $options[$text] = (string)$_GET[$text];
        }
    }
    $launch['attempt'] = $attempt;
    $launch['sco'] = $sco;
    $launch['options'] = (object)$options;
    // As Moodle's player.php is sent: cacheable, so that Back shows it again from the cache.
    header('Cache-Control: private, pre-check=0, post-check=0, max-age=0, no-transform');
    $course = '/moodle/course.php?' . http_build_query(['attempt' => $attempt, 'sco' => $sco]);
    page_from('player.html', [
        '@LAUNCH_VALUES@' => json_encode($launch, JSON_UNESCAPED_UNICODE | JSON_HEX_TAG),
        '@COURSE@' => htmlspecialchars($course),
    ]);
    return true;
}

if ($path === '/moodle/course.php') {
    $attempt = (string)($_GET['attempt'] ?? '1');
    $sco = (string)($_GET['sco'] ?? '');
    $player = fn(array $more) => htmlspecialchars('/moodle/player.php?' .
        http_build_query(['attempt' => $attempt, 'sco' => $sco] + $more));
    header('Cache-Control: no-store');
    page_from('course.html', ['@ATTEMPT@' => htmlspecialchars($attempt),
                              '@ENTER@' => $player([]), '@PREVIEW@' => $player(['mode' => 'browse'])]);
    return true;
}

// The page alone, as a document sandboxed with scripts only: no forms, no origin of its own.
if (preg_match('#^/sandboxed/([a-z0-9.-]+)$#', $path, $parts)) {
    header('Content-Security-Policy: sandbox allow-scripts');
    header('Content-Type: text/html; charset=utf-8');
    readfile($_SERVER['DOCUMENT_ROOT'] . '/sco/' . $parts[1]);
    return true;
}

// The Interactions report's text download, as Moodle writes it: tab-separated, every field that
// holds a blank quoted (fputcsv), the headers in the teacher's language (the Polish language
// pack's words), one row per student per attempt ("-" where a student has none), sorted by
// "user id#attempt" as text, the columns ticked for each interaction; the score in the status
// column once the attempt has one ("raw/max"); ids, responses, results and identity fields
// HTML-escaped, the name not. The roster (JSON: each student's [key, name, email], the user ids
// in its order) says who is in the course; a stored attempt "KEY/N" is the student KEY's
// attempt N.
if ($path === '/moodle/report.php') {
    $data = load_store($store);
    $roster = json_decode($_GET['roster'] ?? '[]', true);
    $polish = ($_GET['lang'] ?? 'en') === 'pl';
    $ticked = str_split($_GET['columns'] ?? 'r');  // q, r, a, s: question, response, right answer, result
    $words = $polish
        ? ['Imię / Nazwisko', 'Adres e-mail', 'Próba', 'Rozpoczęte o', 'Ostatni dostęp o', 'Wynik',
           'q' => 'Pytanie', 'r' => 'Odpowiedź', 'a' => 'Prawidłowa odpowiedź', 's' => 'Wynik',
           'completed' => 'Zakończone', 'incomplete' => 'Niepełne', 'none' => 'Nie próbowano']
        : ['Name', 'Email address', 'Attempt', 'Started on', 'Last accessed on', 'Score',
           'q' => 'Question', 'r' => 'Response', 'a' => 'Right answer', 's' => 'Result',
           'completed' => 'Completed', 'incomplete' => 'Incomplete', 'none' => 'Not attempted'];
    $s = fn(string $text): string => htmlspecialchars($text, ENT_QUOTES);
    $rows = [];
    $most = 0;
    foreach ($roster as $index => [$key, $name, $email]) {
        $user = (string)($index + 1);
        $numbers = [];
        foreach (array_keys($data['attempts']) as $attempt) {
            if (preg_match('#^' . preg_quote($key, '#') . '/(\d+)$#', $attempt, $parts)) {
                $numbers[] = (int)$parts[1];
            }
        }
        if (!$numbers) {
            $rows["$user#"] = [[$name, $s($email), '-', '-', '-', '-', $words['none']], []];
        }
        foreach ($numbers as $number) {
            $stored = $data['attempts']["$key/$number"];
            $values = $stored['values'];
            $status = $values['cmi.core.lesson_status'] ?? '';
            $raw = $values['cmi.core.score.raw'] ?? '';
            $max = $values['cmi.core.score.max'] ?? '';
            if ($raw !== '') {
                $shown = $max !== '' ? "$raw/$max" : $raw;
            } else {
                $shown = $words[in_array($status, ['completed', 'passed'], true) ? 'completed' : 'incomplete'];
            }
            $cells = [];
            foreach ($stored['interactions'] as $interaction) {
                $field = ['q' => $s($interaction['id'] ?? ''),
                          'r' => $s($interaction['student_response'] ?? ''),
                          'a' => '', 's' => $s($interaction['result'] ?? '')];
                foreach ($ticked as $column) {
                    $cells[] = $field[$column];
                }
            }
            $most = max($most, count($stored['interactions']));
            $rows["$user#$number"] = [[$name, $s($email), (string)$number,
                                       'Sunday, 13 December 2026, 3:35 AM',
                                       'Sunday, 13 December 2026, 3:36 AM',
                                       $raw !== '' ? $raw : '0', $shown],
                                      $cells];
        }
    }
    ksort($rows, SORT_STRING);
    $header = [$words[0], $words[1], $words[2], $words[3], $words[4], $words[5],
               'Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia'];
    for ($index = 0; $index < $most; $index++) {
        foreach ($ticked as $column) {
            $header[] = $words[$column] . ' ' . $index;
        }
    }
    $lines = [$header];
    foreach ($rows as [$fixed, $cells]) {
        $lines[] = array_merge($fixed, array_pad($cells, $most * count($ticked), ''));
    }
    $format = $_GET['format'] ?? 'text';
    if ($format === 'ods' || $format === 'xlsx') {
        $file = tempnam(sys_get_temp_dir(), 'report');
        $format === 'ods' ? write_ods($file, $lines) : write_xlsx($file, $lines);
        header('Content-Type: ' . ($format === 'ods' ? 'application/vnd.oasis.opendocument.spreadsheet'
            : 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'));
        readfile($file);
        unlink($file);
        return true;
    }
    header('Content-Type: text/plain; charset=utf-8');
    $out = fopen('php://output', 'w');
    foreach ($lines as $line) {
        fputcsv($out, $line, "\t");
    }
    fclose($out);
    return true;
}

// How Moodle's spreadsheet writers take a cell (their write()): a number as a number, a text
// starting with "=" or "@" as a formula, an address as a text, nothing as a blank.
function cell_kind(string $token): string {
    if (preg_match('/^([+-]?)(?=\d|\.\d)\d*(\.\d*)?([Ee]([+-]?\d+))?$/', $token)) {
        return 'number';
    }
    if (preg_match('/^[=@]/', $token)) {
        return 'formula';
    }
    return $token === '' ? 'blank' : 'string';
}

// The ODS download as Moodle's own writer makes it (lib/odslib.class.php): every cell of a row
// written, a number's value and text as the token itself, a formula after "of:" as it is
// (unescaped, as Moodle leaves it), the header's cells in a bold format.
function write_ods(string $file, array $lines): void {
    $x = fn(string $text): string => htmlspecialchars($text, ENT_QUOTES, 'utf-8');
    $body = '';
    foreach ($lines as $index => $line) {
        $style = $index === 0 ? ' table:style-name="format2"' : ' table:style-name="format1"';
        $body .= "<table:table-row>\n";
        foreach ($line as $token) {
            $token = (string)$token;
            switch (cell_kind($token)) {
                case 'formula':
                    $body .= '<table:table-cell table:formula="of:' . $token . '"></table:table-cell>' . "\n";
                    break;
                case 'number':
                    $body .= '<table:table-cell office:value-type="float" office:value="' . $x($token) . '"'
                        . $style . '><text:p>' . $x($token) . "</text:p></table:table-cell>\n";
                    break;
                default:
                    $body .= '<table:table-cell office:value-type="string"' . $style . '><text:p>'
                        . $x($token) . "</text:p></table:table-cell>\n";
            }
        }
        $body .= "</table:table-row>\n";
    }
    $ns = 'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        . 'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
        . 'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        . 'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        . 'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
        . 'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"';
    $content = '<?xml version="1.0" encoding="UTF-8"?>' . "\n"
        . "<office:document-content $ns office:version=\"1.2\">\n"
        . '<office:automatic-styles><style:style style:name="format1" style:family="table-cell"/>'
        . '<style:style style:name="format2" style:family="table-cell"><style:text-properties '
        . 'fo:font-weight="bold"/></style:style></office:automatic-styles>' . "\n"
        . "<office:body>\n<office:spreadsheet>\n<table:table table:name=\"Raport\">\n"
        . $body . "</table:table>\n</office:spreadsheet>\n</office:body>\n</office:document-content>";
    $manifest = '<?xml version="1.0" encoding="UTF-8"?>' . "\n"
        . '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
        . 'manifest:version="1.2">'
        . '<manifest:file-entry manifest:full-path="/" manifest:version="1.2" '
        . 'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
        . '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
        . '</manifest:manifest>';
    $zip = new ZipArchive();
    $zip->open($file, ZipArchive::OVERWRITE);
    $zip->addFromString('mimetype', 'application/vnd.oasis.opendocument.spreadsheet');
    $zip->setCompressionName('mimetype', ZipArchive::CM_STORE);
    $zip->addFromString('content.xml', $content);
    $zip->addFromString('META-INF/manifest.xml', $manifest);
    $zip->close();
}

// "A", ..., "Z", "AA": a column's letters from its index.
function column_letters(int $index): string {
    $letters = '';
    for ($index += 1; $index > 0; $index = intdiv($index - 1, 26)) {
        $letters = chr(65 + ($index - 1) % 26) . $letters;
    }
    return $letters;
}

// The Excel download as Moodle's writer has PhpSpreadsheet make it (lib/excellib.class.php):
// texts in the shared strings, a number as the float PHP makes of the token (7.20 is 7.2), a
// formula without its "=" beside the value worked out, blanks left out.
function write_xlsx(string $file, array $lines): void {
    $x = fn(string $text): string => htmlspecialchars($text, ENT_XML1 | ENT_QUOTES, 'utf-8');
    $strings = [];
    $sheet = '';
    foreach ($lines as $index => $line) {
        $number = $index + 1;
        $sheet .= '<row r="' . $number . '" spans="1:' . count($line) . '">';
        foreach ($line as $column => $token) {
            $token = (string)$token;
            $at = column_letters($column) . $number;
            switch (cell_kind($token)) {
                case 'blank':
                    $sheet .= '<c r="' . $at . '" s="1"/>';
                    break;
                case 'number':
                    $sheet .= '<c r="' . $at . '" s="1"><v>' . (string)(float)$token . '</v></c>';
                    break;
                case 'formula':
                    $sheet .= '<c r="' . $at . '"><f>' . $x(substr($token, 1)) . '</f><v></v></c>';
                    break;
                default:
                    if (!isset($strings[$token])) {
                        $strings[$token] = count($strings);
                    }
                    $sheet .= '<c r="' . $at . '" s="2" t="s"><v>' . $strings[$token] . '</v></c>';
            }
        }
        $sheet .= '</row>';
    }
    $main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
    $relations = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
    $shared = '';
    foreach (array_keys($strings) as $text) {
        $text = (string)$text;
        $space = trim($text) !== $text ? ' xml:space="preserve"' : '';
        $shared .= "<si><t$space>" . $x($text) . '</t></si>';
    }
    $head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' . "\n";
    $zip = new ZipArchive();
    $zip->open($file, ZipArchive::OVERWRITE);
    $zip->addFromString('[Content_Types].xml', $head
        . '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        . '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        . '<Default Extension="xml" ContentType="application/xml"/>'
        . '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        . '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        . '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
        . '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        . '</Types>');
    $zip->addFromString('_rels/.rels', $head
        . '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        . '<Relationship Id="rId1" Type="' . $relations . '/officeDocument" Target="xl/workbook.xml"/>'
        . '</Relationships>');
    $zip->addFromString('xl/workbook.xml', $head . "<workbook xmlns=\"$main\" xmlns:r=\"$relations\">"
        . '<sheets><sheet name="Raport" sheetId="1" r:id="rId4"/></sheets></workbook>');
    $zip->addFromString('xl/_rels/workbook.xml.rels', $head
        . '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        . '<Relationship Id="rId1" Type="' . $relations . '/styles" Target="styles.xml"/>'
        . '<Relationship Id="rId3" Type="' . $relations . '/sharedStrings" Target="sharedStrings.xml"/>'
        . '<Relationship Id="rId4" Type="' . $relations . '/worksheet" Target="worksheets/sheet1.xml"/>'
        . '</Relationships>');
    $zip->addFromString('xl/styles.xml', $head . "<styleSheet xmlns=\"$main\">"
        . '<numFmts count="1"><numFmt numFmtId="164" formatCode="@"/></numFmts>'
        . '<fonts count="2"><font><sz val="11"/><name val="Calibri"/></font>'
        . '<font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
        . '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
        . '<borders count="1"><border/></borders>'
        . '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
        . '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
        . '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
        . '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
        . '</cellXfs></styleSheet>');
    $zip->addFromString('xl/sharedStrings.xml', $head . "<sst xmlns=\"$main\" count=\""
        . count($strings) . '" uniqueCount="' . count($strings) . "\">$shared</sst>");
    $zip->addFromString('xl/worksheets/sheet1.xml', $head . "<worksheet xmlns=\"$main\" "
        . "xmlns:r=\"$relations\"><sheetData>$sheet</sheetData></worksheet>");
    $zip->close();
}

if ($path === '/moodle/state.php') {
    answer_json(load_store($store));
    return true;
}

return false;
