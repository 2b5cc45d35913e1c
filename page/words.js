// The page's own words in each language of the program (the program brings its own).
export const pageTexts = {
  pl: {
    // The tab's title, and the page's heading.
    title: 'Program weryfikujący poprawność obliczeń do ćwiczenia nr 2 - Rentgenografia',
    instructions: 'Wpisz wynik i naciśnij Enter. Liczby wpisujemy z kropką dziesiętną: 7.3, a nie 7,3.',
    transcript: 'Przebieg programu',
    answer: 'Odpowiedź:',
    submit: 'Zatwierdź',
    ended: 'Program zakończył działanie.',
    again: 'Uruchom program ponownie',
    save: 'Zapisz przebieg',
    print: 'Drukuj',
    fileName: 'rtg-weryfikator-przebieg.txt',
    pausing: 'Chwileczkę…',
    key: 'Naciśnij dowolny klawisz albo dotknij strony.',
    unreadable: 'Zachowany przebieg był nieczytelny, więc program zaczyna od nowa.',
    lmsUnreadable: 'Przebieg zapisany na platformie jest nieczytelny: zostaje bez zmian, ' +
      'a ten nie jest zapisywany.',
    lmsReplaced: 'Przebieg zapisany na platformie jest nieczytelny, więc program zaczyna ' +
      'od nowa; ten przebieg jest zapisywany w jego miejsce.',
    restored: 'Ta strona pochodzi z historii przeglądarki i nic nie zapisuje: ' +
      'otwórz ćwiczenie ze strony kursu.',
    elsewhere: 'Ćwiczenie jest otwarte w innej karcie: tu nic nie jest zapisywane. ' +
      'Zamknij tę kartę albo wczytaj ją ponownie, gdy tamta zostanie zamknięta.',
    full: 'Przebieg jest za duży, by zachować go w karcie w całości: ' +
      'po ponownym wczytaniu strony wróci do miejsca sprzed ostatnich odpowiedzi.',
    noStorage: 'Ta karta nie może niczego przechować: ' +
      'po ponownym wczytaniu strony program zacznie od nowa.',
    switched: 'Zaczęto nowy przebieg po polsku; poprzedni, niedokończony, przerwano.',
    switchQuestion: 'Zacząć od nowa po polsku? Dotychczasowe odpowiedzi przepadną.',
    // To start again in each language, and not to.
    switchTo: { pl: 'Zacznij od nowa po polsku', en: 'Zacznij od nowa po angielsku' },
    switchNo: 'Wróć do przebiegu',
    lmsTrouble: 'Platforma kursu nie przyjęła danych: postęp może nie zostać zapisany.',
    notCompleted: 'Platforma kursu nie przyjęła ukończenia ćwiczenia: otwórz je ponownie ' +
      'ze strony kursu, by je ukończyć.',
    notRecorded: 'Ten przebieg nie jest zapisywany na platformie kursu; ' +
      'zapisany wcześniej pozostaje bez zmian.',
    review: 'Przebieg zapisany na platformie kursu (tylko do odczytu).',
    nothingKept: 'Na platformie kursu nie zapisano przebiegu tego podejścia.',
    lost: 'Platforma kursu nie zachowała całego przebiegu: ' +
      'program wrócił do wcześniejszego pytania.',
    leftOut: (count) => `[pominięte odrzucone odpowiedzi: ${count}]`,
    resumed: 'Powrót do przebiegu.',
    // What follows the transcript at the end, for a screen reader: the summary's and the
    // buttons' names follow.
    below: 'Poniżej: ',
    summary: 'Przyjęte odpowiedzi',
    summaryColumns: ['Krok', 'Odpowiedź'],
    locale: 'pl-PL',
  },
  en: {
    title: 'Calculation verifier for exercise no. 2 - X-ray diffraction',
    instructions: 'Type a result and press Enter. Use a decimal point: 7.3, not 7,3.',
    transcript: 'The program\'s dialogue',
    answer: 'Answer:',
    submit: 'Enter',
    ended: 'The program has finished.',
    again: 'Run the program again',
    save: 'Save transcript',
    print: 'Print',
    fileName: 'rtg-weryfikator-transcript.txt',
    pausing: 'One moment…',
    key: 'Press any key or tap the page.',
    unreadable: 'Your saved progress could not be read, so the program has started again.',
    lmsUnreadable: 'The run the course platform keeps is unreadable: it stays as it was; ' +
      'this run is not recorded.',
    lmsReplaced: 'The run the course platform keeps could not be read, so the program has ' +
      'started again; this run is recorded in its place.',
    restored: 'This page came from the browser\'s history and records nothing: ' +
      'open the activity from the course page.',
    elsewhere: 'The activity is open in another tab: nothing is recorded here. ' +
      'Close this tab, or reload it once the other one is closed.',
    full: 'This session is too long to save in full in this tab: ' +
      'if the page is reloaded, your latest answers will be lost.',
    noStorage: 'This tab cannot keep anything: if the page is reloaded, the program will ' +
      'start again.',
    switched: 'A new run has started in English; the unfinished one was abandoned.',
    switchQuestion: 'Start again in English? Your answers so far will be lost.',
    switchTo: { pl: 'Start again in Polish', en: 'Start again in English' },
    switchNo: 'Back to the run',
    lmsTrouble: 'The course platform did not accept the data: your progress may not be saved.',
    notCompleted: 'The course platform did not take the end of the run: open the activity ' +
      'again from the course page to complete it.',
    notRecorded: 'This run is not recorded by the course platform; the run recorded ' +
      'before stays as it was.',
    review: 'The run as the course platform keeps it (read only).',
    nothingKept: 'The course platform kept no run for this attempt.',
    lost: 'The course platform could not keep your whole run: the program has gone back ' +
      'to an earlier question.',
    leftOut: (count) => `[${count} wrong answers not shown]`,
    resumed: 'Back to the run.',
    below: 'Below: ',
    summary: 'Accepted answers',
    summaryColumns: ['Step', 'Answer'],
    locale: 'en-GB',
  },
};

export const languageKey = 'rtg-weryfikator-language';
export const isLanguage = (code) => Object.keys(pageTexts).includes(code);
