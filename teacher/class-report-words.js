// The class report's words in each language, and the language they are in now.

// The titles Moodle gives the activity's column in its report: the packages' own, by language.
const packageTitles = {
  'Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia': 'pl',
  'Calculation verifier for exercise no. 2 - X-ray diffraction': 'en',
};

export const texts = {
  pl: {
    title: 'Raport grupy – Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia',
    heading: 'Raport grupy – Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia',
    privacy: 'Plik jest czytany tylko w tej karcie: strona niczego nie wysyła ani nie zapisuje. ' +
      'Raport zawiera imiona, nazwiska i adresy e-mail studentów.',
    dropHeading: 'Raport z Moodle',
    how: 'W aktywności weryfikatora w Moodle otwórz Raporty → Raport interakcji, pod ' +
      'Preferencje tylko dla bieżącej strony zaznacz Summary of question i Summary of result, ' +
      'zapisz (Save preferences), a potem pobierz raport (jako plik tekstowy, ODS albo Excel).',
    fileLabel: 'Wybierz plik raportu',
    or: 'albo upuść go tutaj.',
    attemptsLegend: 'Podejścia:',
    attemptsBest: 'najwyższe każdego studenta (dziennik ocen: Highest attempt)',
    attemptsFirst: 'pierwsze (First attempt)',
    attemptsLastCompleted: 'ostatnie ukończone (Last completed attempt)',
    attemptsLatest: 'ostatnie',
    attemptsAll: 'każde podejście (także przy Average attempts)',
    save: 'Zapisz tabelę studentów (CSV)',
    print: 'Drukuj',
    classHeading: 'Grupa',
    stepsHeading: 'Kroki',
    studentsHeading: 'Studenci',
    students: 'studenci',
    attempts: 'podejścia',
    completed: 'ukończone',
    notCompleted: 'nieukończone',
    notAttempted: 'bez podejścia',
    step: 'Krok',
    firstTime: 'dobrze za pierwszym razem',
    cause: { RAD: 'radiany', GRAD: 'grady', 'other-line': 'kąt drugiej linii', comma: 'przecinek' },
    otherwise: 'inne błędy',
    unreached: 'nie doszli',
    name: 'Imię i nazwisko',
    attempt: 'Podejście',
    status: 'Status',
    progress: 'Postęp',
    refusals: 'Odrzucone',
    causes: 'Przyczyny',
    refusedAnswers: 'Odrzucone odpowiedzi',
    sortByName: 'Sortuj według nazwiska',
    sortByProgress: 'Sortuj według postępu',
    chartTitle: 'Kroki: ilu studentów odpowiedziało dobrze za pierwszym razem, ' +
      'ilu odrzucono z jakiej przyczyny, ilu nie doszło',
    empty: 'Ten plik jest pusty. Pobierz z Moodle raport interakcji ponownie.',
    zeros: 'Ten plik zawiera same bajty zerowe: nie został zapisany ani pobrany w całości. ' +
      'Pobierz raport ponownie.',
    zip: 'To archiwum zip, a nie raport interakcji ani arkusz ODS lub Excel.',
    tooBig: 'Ten plik jest większy niż jakikolwiek raport interakcji (512 MB), więc nim nie jest.',
    oldExcel: 'To arkusz w dawnym formacie Excela (.xls). Pobierz raport interakcji z Moodle ' +
      'jako plik tekstowy, ODS albo Excel albo zapisz ten arkusz jako .xlsx lub .ods.',
    notReport: 'To nie jest raport interakcji z Moodle. Pobierz go w aktywności weryfikatora: ' +
      'Raporty → Raport interakcji.',
    otherActivity: 'To raport interakcji innej aktywności. Pobierz raport interakcji ' +
      'z aktywności weryfikatora obliczeń.',
    responsesOnly: 'W tym raporcie są tylko odpowiedzi, bez pytań i wyników, więc nie ' +
      'wiadomo, którego kroku dotyczą. Pod Preferencje tylko dla bieżącej strony zaznacz ' +
      'Summary of question i Summary of result, zapisz (Save preferences) i pobierz raport ' +
      'ponownie.',
    unreadable: 'Nie udało się odczytać pliku.',
    cut: 'Plik urywa się w połowie wiersza: nie został pobrany w całości. Pobierz raport ' +
      'ponownie.',
    nobodyAnswered: 'Nikt jeszcze nie odpowiedział.',
    leftOut: (rows, answers) => 'Pominięto, jako nienależące do tej aktywności: ' +
      `wiersze – ${rows}, odpowiedzi – ${answers}.`,
    sameNames: (names) => 'Raport nie ma kolumny tożsamości (np. adresu e-mail), więc ' +
      `studentów o tym samym imieniu i nazwisku (${names}) rozróżniono po kolejności ich prób.`,
    repeated: (count) => `Próby zawarte w więcej niż jednym pliku policzono raz (powtórzeń: ${count}).`,
    filesRead: (names) => `Przeczytane pliki: ${names}.`,
    readSpoken: (names, students, attempts) => `Przeczytane pliki: ${names}. Studentów: ` +
      `${students}, podejść: ${attempts}.`,
    viewSpoken: (view, sort, students, attempts) => `Pokazano: ${view}; ${sort.toLowerCase()}. ` +
      `Studentów: ${students}, podejść: ${attempts}.`,
    activity: 'Aktywność',
    activityNamed: (title) => ({ pl: 'polska', en: 'angielska' }[packageTitles[title]] ?? title),
    statuses: { completed: 'Zakończone', incomplete: 'Niepełne', notAttempted: 'Nie próbowano',
                passed: 'Zaliczone', failed: 'Niezaliczone', browsed: 'Przeglądane' },
    rowsShown: (first, last, all) => `Wiersze ${first}–${last} z ${all}`,
    printedPart: (first, last, all) => `Wydrukowano wiersze ${first}–${last} z ${all}. ` +
      'Wszystkie wydrukuje przycisk „Drukuj” na stronie.',
    previous: 'Poprzednie',
    next: 'Następne',
    helpHeading: 'Kto potrzebuje pomocy',
    reached: 'Krok',
    stuckAt: (step) => `krok ${step}`,
    noAttempt: 'bez próby',
    allFinished: 'Wszyscy ukończyli.',
    moreWaiting: (count) => `…i jeszcze ${count} (wszyscy w tabeli studentów, ` +
      'posortowanej według postępu).',
    typedHeading: 'Co wpisywano: najczęstsze odrzucone wartości',
    nobodyRefused: 'Żadnej odrzuconej odpowiedzi.',
    fileName: 'rtg-weryfikator-studenci.csv',
  },
  en: {
    title: 'Class report – Calculation verifier for exercise no. 2 - X-ray diffraction',
    heading: 'Class report – Calculation verifier for exercise no. 2 - X-ray diffraction',
    privacy: 'The file is read in this tab only: the page sends and stores nothing. ' +
      'The report holds the students\' names and email addresses.',
    dropHeading: 'The report from Moodle',
    how: 'In the verifier\'s activity in Moodle, open Reports → Interactions report, tick ' +
      'Summary of question and Summary of result under Preferences just for this page, ' +
      'Save preferences, then download the report (as a text file, ODS or Excel).',
    fileLabel: 'Choose the report file',
    or: 'or drop it here.',
    attemptsLegend: 'Attempts:',
    attemptsBest: 'each student\'s highest (gradebook: Highest attempt)',
    attemptsFirst: 'first (First attempt)',
    attemptsLastCompleted: 'last completed (Last completed attempt)',
    attemptsLatest: 'latest',
    attemptsAll: 'every attempt (also for Average attempts)',
    save: 'Save the students\' table (CSV)',
    print: 'Print',
    classHeading: 'The class',
    stepsHeading: 'Steps',
    studentsHeading: 'Students',
    students: 'students',
    attempts: 'attempts',
    completed: 'completed',
    notCompleted: 'not completed',
    notAttempted: 'not attempted',
    step: 'Step',
    firstTime: 'right first time',
    cause: { RAD: 'radians', GRAD: 'grads', 'other-line': 'other line\'s angle',
             comma: 'decimal comma' },
    otherwise: 'other mistakes',
    unreached: 'never reached',
    name: 'Name',
    attempt: 'Attempt',
    status: 'Status',
    progress: 'Progress',
    refusals: 'Refused',
    causes: 'Causes',
    refusedAnswers: 'Refused answers',
    sortByName: 'Sort by name',
    sortByProgress: 'Sort by progress',
    chartTitle: 'Steps: how many students were right first time, how many were refused ' +
      'for which cause, how many never reached the step',
    empty: 'This file is empty. Download the Interactions report from Moodle again.',
    zeros: 'This file holds nothing but zero bytes: it was not saved or downloaded whole. ' +
      'Download the report again.',
    zip: 'This is a zip archive, not an Interactions report nor an ODS or Excel spreadsheet.',
    tooBig: 'This file is bigger than any Interactions report (512 MB), so it is not one.',
    oldExcel: 'This is a spreadsheet in Excel\'s old format (.xls). Download the Interactions ' +
      'report from Moodle as a text file, ODS or Excel, or save this one as .xlsx or .ods.',
    notReport: 'This is not a Moodle Interactions report. Download it from the verifier\'s ' +
      'activity: Reports → Interactions report.',
    otherActivity: 'This is the Interactions report of another activity. Download the ' +
      'Interactions report of the calculation verifier\'s activity.',
    responsesOnly: 'This report has the responses only, without questions and results, so ' +
      'which step each belongs to is unknown. Tick Summary of question and Summary of result ' +
      'under Preferences just for this page, Save preferences and download the report again.',
    unreadable: 'The file could not be read.',
    cut: 'The file ends in the middle of a line: it was not downloaded whole. Download the ' +
      'report again.',
    nobodyAnswered: 'Nobody has answered yet.',
    leftOut: (rows, answers) => `Left out, as not of this activity: ${rows} rows, ` +
      `${answers} answers.`,
    sameNames: (names) => 'The report has no identity column (such as the email address), so ' +
      `students of the same name (${names}) were told apart by the order of their attempts.`,
    repeated: (count) => `Attempts found in more than one file were counted once (${count} ` +
      `${count === 1 ? 'copy' : 'copies'} left out).`,
    filesRead: (names) => `Files read: ${names}.`,
    readSpoken: (names, students, attempts) => `Files read: ${names}. Students: ${students}, ` +
      `attempts: ${attempts}.`,
    viewSpoken: (view, sort, students, attempts) => `Shown: ${view}; ${sort.toLowerCase()}. ` +
      `Students: ${students}, attempts: ${attempts}.`,
    activity: 'Activity',
    activityNamed: (title) => ({ pl: 'Polish', en: 'English' }[packageTitles[title]] ?? title),
    statuses: { completed: 'Completed', incomplete: 'Incomplete', notAttempted: 'Not attempted',
                passed: 'Passed', failed: 'Failed', browsed: 'Browsed' },
    rowsShown: (first, last, all) => `Rows ${first}–${last} of ${all}`,
    printedPart: (first, last, all) => `Printed: rows ${first}–${last} of ${all}. The page's ` +
      'Print button prints them all.',
    previous: 'Previous',
    next: 'Next',
    helpHeading: 'Who needs help',
    reached: 'Step reached',
    stuckAt: (step) => `stuck at ${step}`,
    noAttempt: 'no attempt',
    allFinished: 'Everyone has finished.',
    moreWaiting: (count) => `…and ${count} more (all of them in the students' table, sorted ` +
      'by progress).',
    typedHeading: 'What they typed: the most frequent refused values',
    nobodyRefused: 'No answer was refused.',
    fileName: 'rtg-weryfikator-students.csv',
  },
};

export let words = texts.pl;
export let language = 'pl';
// The words of the language chosen, from now on.
export function useWords(chosen) {
  language = chosen;
  words = texts[chosen];
}
