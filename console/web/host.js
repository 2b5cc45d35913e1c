'use strict';
// The page: a transcript of the dialogue, an entry line, and the host the program runs on.
(function () {
  const transcript = document.getElementById('transcript');
  const scroller = document.getElementById('scroller');
  const form = document.getElementById('entry-line');
  const entry = document.getElementById('entry');
  const prompt = document.getElementById('prompt');
  const stateLine = document.getElementById('state');
  const notice = document.getElementById('notice');
  const controls = document.getElementById('controls');
  const ended = document.getElementById('ended');
  const again = document.getElementById('again');
  const save = document.getElementById('save');
  const decoder = new TextDecoder('windows-1250');
  const encoder = new TextEncoder();

  // The page's own words in each language of the program; the program brings its own.
  const pageTexts = {
    pl: {
      title: 'Weryfikator obliczeń – ćwiczenie 2: Rentgenografia',
      heading: 'Weryfikator obliczeń do ćwiczenia nr 2 – Rentgenografia',
      instructions: 'Wpisz wynik i naciśnij Enter. Liczby wpisujemy z kropką dziesiętną: 7.3, a nie 7,3.',
      transcript: 'Przebieg programu',
      answer: 'Odpowiedź:',
      submit: 'Zatwierdź',
      ended: 'Program zakończył działanie.',
      again: 'Uruchom program ponownie',
      save: 'Zapisz przebieg',
      fileName: 'rtg-weryfikator-przebieg.txt',
      pausing: 'Chwileczkę…',
      key: 'Naciśnij dowolny klawisz albo dotknij strony.',
      unreadable: 'Zachowany przebieg był nieczytelny, więc program zaczyna od nowa.',
      full: 'Przebieg jest za duży, by zachować go w karcie w całości: ' +
        'po ponownym wczytaniu strony wróci do miejsca sprzed ostatnich odpowiedzi.',
      switched: 'Zaczęto nowy przebieg po polsku; poprzedni, niedokończony, przerwano.',
      lmsTrouble: 'Platforma kursu nie przyjęła danych: postęp może nie zostać zapisany.',
      leftOut: (count) => `[pominięte odrzucone odpowiedzi: ${count}]`,
    },
    en: {
      title: 'Calculation verifier – exercise 2: X-ray diffraction',
      heading: 'Calculation verifier for exercise no. 2 – X-ray diffraction',
      instructions: 'Type a result and press Enter. Use a decimal point: 7.3, not 7,3.',
      transcript: 'The program\'s dialogue',
      answer: 'Answer:',
      submit: 'Enter',
      ended: 'The program has finished.',
      again: 'Run the program again',
      save: 'Save transcript',
      fileName: 'rtg-weryfikator-transcript.txt',
      pausing: 'One moment…',
      key: 'Press any key or tap the page.',
      unreadable: 'The kept run could not be read, so the program starts anew.',
      full: 'The run is too long to be kept whole in this tab: ' +
        'after a reload it goes back to before the latest answers.',
      switched: 'A new run has started in English; the unfinished one was abandoned.',
      lmsTrouble: 'The course platform did not take the data: your progress may not be saved.',
      leftOut: (count) => `[refused answers left out: ${count}]`,
    },
  };
  const languageKey = 'rtg-weryfikator-language';
  const isLanguage = (code) => Object.keys(pageTexts).includes(code);
  let language = 'pl';
  let words = pageTexts.pl;
  function promptOutsideReading() {
    return words.answer;
  }

  // The course platform, when the page runs in one (lms.js); null when the page is alone. There
  // the platform keeps the run, and the tab keeps nothing.
  const lms = rtgLms.connect(window, () => { notice.textContent = words.lmsTrouble; });

  // The language asked for by the address (#en, #pl), else the one this tab chose last.
  function languageAsked() {
    if (lms && lms.resumed && isLanguage(lms.resumed.language)) {
      return lms.resumed.language;
    }
    const fromAddress = location.hash.slice(1);
    if (isLanguage(fromAddress) || lms) {
      return isLanguage(fromAddress) ? fromAddress : 'pl';
    }
    try {
      const kept = sessionStorage.getItem(languageKey);
      return isLanguage(kept) ? kept : 'pl';
    } catch (error) {
      return 'pl';
    }
  }

  // The page in the language chosen: its words, the document's language, the switch, the
  // address (so that a reload or a shared link keeps it) and the tab's memory of it.
  function useLanguage(chosen) {
    language = chosen;
    words = pageTexts[chosen];
    document.documentElement.lang = chosen;
    document.title = words.title;
    document.getElementById('heading').textContent = words.heading;
    document.getElementById('instructions').textContent = words.instructions;
    scroller.setAttribute('aria-label', words.transcript);
    transcript.setAttribute('aria-label', words.transcript);
    document.getElementById('submit').textContent = words.submit;
    document.getElementById('ended-text').textContent = words.ended;
    again.textContent = words.again;
    save.textContent = words.save;
    for (const button of document.querySelectorAll('#languages button')) {
      button.setAttribute('aria-pressed', String(button.dataset.language === chosen));
    }
    const address = location.pathname + location.search + (chosen === 'pl' ? '' : '#' + chosen);
    if (location.hash.slice(1) !== (chosen === 'pl' ? '' : chosen)) {
      try {
        history.replaceState(history.state, '', address);
      } catch (error) {
        // An address that cannot be changed (a sandboxed frame): the tab's memory still holds it.
      }
    }
    try {
      if (!lms) {
        sessionStorage.setItem(languageKey, chosen);
      }
    } catch (error) {
      // Not kept: a reload starts in the language of the address.
    }
  }

  function setState(state, words) {
    document.body.dataset.state = state;
    stateLine.textContent = words;
  }

  function show(text, className) {
    const node = className ? document.createElement('span') : document.createTextNode(text);
    if (className) {
      node.className = className;
      node.textContent = text;
    }
    transcript.appendChild(node);
    showLatest();
  }

  // The latest text in view, once a frame however much is shown at once: reading the layout
  // after every line would make a long replay take time in the square of its length. Where the
  // page itself scrolls (narrow screens, large text), so does the page.
  let latestShownSoon = false;
  function showLatest() {
    if (latestShownSoon) {
      return;
    }
    latestShownSoon = true;
    requestAnimationFrame(() => {
      latestShownSoon = false;
      scroller.scrollTop = scroller.scrollHeight;
      document.scrollingElement.scrollTop = document.scrollingElement.scrollHeight;
    });
  }

  // The prompt a reading waits at is the transcript's last line.
  function currentPrompt() {
    const text = transcript.textContent;
    return text.slice(text.lastIndexOf('\n') + 1).trim() || promptOutsideReading();
  }

  // What this tab keeps of its run, so that a phone that discards the tab in the background loses
  // nothing: the lines entered, the pauses served and whether the run has ended. It lives in the
  // tab's sessionStorage only, as long as the tab, and never leaves the device.
  //
  // What is read back is checked whole (it may have been tampered with): a run that cannot be
  // replayed as it is is dropped, and the page starts anew and says so. When the tab's storage
  // is full, the last run that fitted stays kept (a reload goes back to that point), and the
  // page says so once.
  const keptRun = {
    key: 'rtg-weryfikator-run',
    full: false,
    read() {
      if (lms) {
        return null;
      }
      let text = null;
      try {
        text = sessionStorage.getItem(this.key);
      } catch (error) {
        return null;
      }
      if (text === null) {
        return null;
      }
      try {
        const kept = JSON.parse(text);
        if (this.usable(kept)) {
          return { lines: kept.lines, pauses: kept.pauses, ended: kept.ended,
                   language: kept.language || 'pl' };
        }
      } catch (error) {
        // Not even JSON: unusable like any other.
      }
      this.clear();
      notice.textContent = words.unreadable;
      return null;
    },
    usable(kept) {
      return kept !== null && typeof kept === 'object' && Array.isArray(kept.lines) &&
        kept.lines.every((line) => typeof line === 'string') &&
        Number.isSafeInteger(kept.pauses) && kept.pauses >= 0 &&
        typeof kept.ended === 'boolean' &&
        (kept.language === undefined || isLanguage(kept.language));
    },
    write(run) {
      if (lms) {
        return;
      }
      try {
        sessionStorage.setItem(this.key, JSON.stringify(run));
      } catch (error) {
        // Storage refused (full, or switched off): the run goes on, and what was kept stays.
        if (!this.full) {
          this.full = true;
          notice.textContent = words.full;
        }
      }
    },
    clear() {
      this.full = false;
      if (lms) {
        return;
      }
      try {
        sessionStorage.removeItem(this.key);
      } catch (error) {
        // Nothing was kept.
      }
    },
  };

  // One run of the program. Lines entered go into a queue whenever they are entered; a reading
  // takes them in order and echoes each as it takes it, as a console shows typed-ahead input.
  // A kept run is replayed: its lines are entered at once and the pauses it served are skipped,
  // so that the same engine shows the same transcript and goes on live where the run was.
  function newRun(kept) {
    const record = { lines: kept ? kept.lines.slice() : [], pauses: kept ? kept.pauses : 0,
                     ended: kept ? kept.ended : false, language };
    // A run left for another (a new language chosen half-way) says and keeps nothing more, and
    // its program waits for ever where it was, to be dropped with it.
    let abandoned = false;
    const never = () => new Promise(() => {});
    let pausesToSkip = record.pauses;
    const lines = record.lines.slice();
    // Lines of a restored run are replayed, not answered again: the platform has them already.
    const replayed = record.lines.length;
    let lineIndex = 0;  // of record.lines, the next to be taken
    let latency = 0;
    let pendingBytes = null;  // the rest of a line longer than a reading asked for
    let lineEntered = null;
    let keyPressed = null;

    // A long replay lets the browser draw and take input every so many lines.
    const linesBetweenBreaths = 200;
    let linesTaken = 0;
    function breathe() {
      linesTaken += 1;
      return linesTaken % linesBetweenBreaths === 0
        ? new Promise((resolve) => setTimeout(resolve, 0)) : null;
    }

    // Where a restored run had refused answers left out, a note stands in their place, and the
    // prompt is shown again as after a refusal.
    function showLeftOut() {
      while (typeof lines[0] === 'number') {
        const text = transcript.textContent;
        show(words.leftOut(lines.shift()) + '\n' + text.slice(text.lastIndexOf('\n') + 1),
             'left-out');
        lineIndex += 1;
      }
    }

    function takeLine(size) {
      if (!pendingBytes) {
        const line = lines.shift();
        if (lms) {
          lms.answered(lineIndex, currentPrompt(), line, latency, lineIndex >= replayed);
        }
        lineIndex += 1;
        show(line + '\n', 'entry');
        pendingBytes = encoder.encode(line + '\n');
      }
      const taken = pendingBytes.subarray(0, size);
      pendingBytes = taken.length < pendingBytes.length ? pendingBytes.subarray(taken.length) : null;
      return taken;
    }

    const host = {
      arguments: () => (record.language === 'pl' ? [] : ['--lang=' + record.language]),
      outputIsTerminal: () => true,
      write(stream, bytes) {
        if (!abandoned) {
          const text = decoder.decode(bytes);
          show(text, stream === 2 ? 'diagnostic' : '');
          if (lms) {
            lms.said(text);
          }
        }
      },
      async read(size) {
        if (abandoned) {
          return never();
        }
        if (!pendingBytes && lms && lms.asked(currentPrompt()) && lineIndex > replayed) {
          lms.keep(record);
        }
        showLeftOut();
        latency = 0;
        if (!pendingBytes && lines.length === 0) {
          prompt.textContent = currentPrompt();
          setState('reading', '');
          const shownAt = performance.now();
          await new Promise((resolve) => { lineEntered = resolve; });
          latency = performance.now() - shownAt;
        } else if (!pendingBytes) {
          await breathe();
        }
        return abandoned ? never() : takeLine(size);
      },
      async sleep(milliseconds) {
        if (pausesToSkip > 0) {
          pausesToSkip -= 1;
          return;
        }
        prompt.textContent = promptOutsideReading();
        setState('pausing', words.pausing);
        const end = performance.now() + milliseconds;
        for (let left = milliseconds; left > 0; left = end - performance.now()) {
          await new Promise((resolve) => setTimeout(resolve, left));
        }
        if (abandoned) {
          return never();
        }
        record.pauses += 1;
        keptRun.write(record);
        setState('running', '');
      },
      async waitForKey() {
        if (lms && !abandoned) {
          lms.complete(record);
        }
        if (record.ended) {
          return;
        }
        prompt.textContent = promptOutsideReading();
        setState('key', words.key);
        await new Promise((resolve) => { keyPressed = resolve; });
        keyPressed = null;
        record.ended = true;
        keptRun.write(record);
      },
      // The key that ended the run may still be down, repeat or be pressed again: focus goes to
      // the transcript, where keys only scroll, so that the run is never started anew by it.
      // The buttons are a Tab away, or a click or a tap. They are taller than the entry line
      // they replace, so the transcript is scrolled to its end again.
      finished() {
        if (abandoned) {
          return;
        }
        if (lms) {
          lms.finish();
        }
        form.hidden = true;
        ended.hidden = false;
        setState('ended', '');
        showLatest();
        scroller.focus();
      },
      failed(error) {
        if (abandoned) {
          return;
        }
        show('\n' + String(error) + '\n', 'diagnostic');
        host.finished();
      },
    };

    return {
      host,
      record,
      // Whether the run is still going: started, and not yet ended.
      underWay: () => !record.ended && document.body.dataset.state !== 'ended',
      abandon() {
        abandoned = true;
        lineEntered = null;
        keyPressed = null;
      },
      enter(line) {
        lines.push(line);
        record.lines.push(line);
        keptRun.write(record);
        if (lineEntered) {
          const resume = lineEntered;
          lineEntered = null;
          resume();
        }
      },
      // Any key but a lone modifier, a click or a tap ends the key wait.
      press() {
        if (keyPressed) {
          keyPressed();
          return true;
        }
        return false;
      },
    };
  }

  let run = null;

  function start(kept) {
    if (!kept) {
      keptRun.clear();
    }
    if (run) {
      run.abandon();
    }
    transcript.textContent = '';
    entry.value = '';
    ended.hidden = true;
    // The entry line comes with the program: left out of the first paint, its controls' set-up
    // does not hold the heading back.
    controls.hidden = false;
    form.hidden = false;
    prompt.textContent = promptOutsideReading();
    setState('starting', '');
    run = newRun(kept);
    entry.focus();
    createRtgWeryfikator({ rtgHost: run.host });
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (document.body.dataset.state === 'key') {
      return;
    }
    run.enter(entry.value);
    entry.value = '';
  });

  const modifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
    'ScrollLock', 'OS', 'Fn', 'FnLock', 'Hyper', 'Super', 'Symbol', 'SymbolLock']);
  document.addEventListener('keydown', (event) => {
    if (!modifiers.has(event.key) && run && run.press()) {
      event.preventDefault();
    }
  }, true);
  document.addEventListener('pointerdown', (event) => {
    if (run && run.press()) {
      event.preventDefault();
    }
  }, true);

  // Focus stays in the entry line, so that nobody has to tap around.
  document.addEventListener('click', (event) => {
    if (!form.hidden && !event.target.closest('button, input, a')) {
      entry.focus();
    }
  });

  // A phone turned, a keyboard shown or a zoom: the latest text stays in view.
  window.addEventListener('resize', showLatest);

  again.addEventListener('click', () => {
    notice.textContent = '';
    start(null);
  });
  // The transcript as a UTF-8 text file, made in memory: nothing leaves the device.
  let savedFile = null;
  save.addEventListener('click', () => {
    if (savedFile) {
      URL.revokeObjectURL(savedFile);
    }
    savedFile = URL.createObjectURL(
      new Blob([transcript.innerText], { type: 'text/plain;charset=utf-8' }));
    const link = document.createElement('a');
    link.href = savedFile;
    link.download = words.fileName;
    document.body.appendChild(link);
    link.click();
    link.remove();
  });
  // The page is painted first, its heading and instructions, and the program is compiled and
  // started just after: the program's script would otherwise hold back the first paint. A tab
  // opened in the background paints nothing until it is shown, so there it starts at once.
  function startFirstRun() {
    const program = document.createElement('script');
    program.textContent = document.getElementById('program').content.textContent;
    document.body.appendChild(program);
    const kept = lms ? lms.resumed : keptRun.read();
    start(kept && kept.language === language ? kept : null);
  }

  // Another language starts a new run in it; one under way is left, and the page says so.
  function switchLanguage(chosen) {
    if (chosen === language || !isLanguage(chosen)) {
      return;
    }
    const wasUnderWay = run !== null && run.underWay();
    useLanguage(chosen);
    notice.textContent = wasUnderWay ? words.switched : '';
    if (run) {
      start(null);
    }
  }
  for (const button of document.querySelectorAll('#languages button')) {
    button.addEventListener('click', () => switchLanguage(button.dataset.language));
  }
  window.addEventListener('hashchange', () => switchLanguage(location.hash.slice(1) || 'pl'));

  // In a course platform: what is there is committed whenever the page is hidden, and the
  // session ends once, when the page goes (pagehide; never unload, which browsers no longer
  // run to its end).
  if (lms) {
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden' && run) {
        lms.keep(run.record);
      }
    });
    window.addEventListener('pagehide', () => {
      if (run) {
        lms.keep(run.record);
      }
      lms.finish();
    });
  }

  useLanguage(languageAsked());
  if (document.visibilityState === 'hidden') {
    startFirstRun();
  } else {
    requestAnimationFrame(() => setTimeout(startFirstRun, 0));
  }
})();
