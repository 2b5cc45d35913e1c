'use strict';
// The page: a transcript of the dialogue, an entry line, and the host the program runs on.
(function () {
  // The page's own words in each language of the program; the program brings its own.
  const pageTexts = {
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
      restored: 'Ta strona pochodzi z historii przeglądarki i nic nie zapisuje: ' +
        'otwórz ćwiczenie ze strony kursu.',
      elsewhere: 'Ćwiczenie jest otwarte w innej karcie: tu nic nie jest zapisywane.',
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
      notRecorded: 'Ten przebieg nie jest zapisywany na platformie kursu; ' +
        'zapisany wcześniej pozostaje bez zmian.',
      review: 'Przebieg zapisany na platformie kursu (tylko do odczytu).',
      nothingKept: 'Na platformie kursu nie zapisano przebiegu tego podejścia.',
      lost: 'Platforma kursu nie zachowała całego przebiegu: ' +
        'program wrócił do wcześniejszego pytania.',
      leftOut: (count) => `[pominięte odrzucone odpowiedzi: ${count}]`,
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
      restored: 'This page came from the browser\'s history and records nothing: ' +
        'open the activity from the course page.',
      elsewhere: 'The activity is open in another tab: nothing is recorded here.',
      full: 'This session is too long to save in full in this tab: ' +
        'if the page is reloaded, your latest answers will be lost.',
      noStorage: 'This tab cannot keep anything: if the page is reloaded, the program will ' +
        'start again.',
      switched: 'A new run has started in English; the unfinished one was abandoned.',
      switchQuestion: 'Start again in English? Your answers so far will be lost.',
      switchTo: { pl: 'Start again in Polish', en: 'Start again in English' },
      switchNo: 'Back to the run',
      lmsTrouble: 'The course platform did not accept the data: your progress may not be saved.',
      notRecorded: 'This run is not recorded by the course platform; the run recorded ' +
        'before stays as it was.',
      review: 'The run as the course platform keeps it (read only).',
      nothingKept: 'The course platform kept no run for this attempt.',
      lost: 'The course platform could not keep your whole run: the program has gone back ' +
        'to an earlier question.',
      leftOut: (count) => `[${count} wrong answers not shown]`,
    },
  };
  const languageKey = 'rtg-weryfikator-language';
  const isLanguage = (code) => Object.keys(pageTexts).includes(code);
  const byId = document.getElementById.bind(document);
  // fn, once the browser has painted what the page shows now; soon in a tab that is hidden,
  // which paints nothing until it is shown.
  function afterNextPaint(fn) {
    if (document.visibilityState === 'hidden') {
      setTimeout(fn, 0);
    } else {
      requestAnimationFrame(() => setTimeout(fn, 0));
    }
  }

  // The program's WebAssembly, deflated in the page (a zlib stream, in base64, with its size):
  // decoded, inflated by the browser's own DecompressionStream, or where a browser has none
  // (older phones) by the small inflater built into the page, and compiled, where the browser
  // can, away from the page's thread. The stream is fed from memory and read as it comes: a
  // data: address, a Blob or a Response would each wait on the browser's other processes or its
  // tasks, which a cold start is busy with. Null until the page has been painted, then the
  // promise of the compiled program; any failure, corrupt data included, comes as its rejection,
  // which each run that waits for it says.
  let programReady = null;
  // Begins it all; what it returns settles once the compiling has begun, or the program failed.
  function compileProgram() {
    const binary = inflatedProgram();
    programReady = binary.then((bytes) => WebAssembly.compile(bytes));
    programReady.catch(() => {});  // said by the run that waits for it
    return binary.catch(() => {});
  }
  // Said alike for a checksum or a size that does not match: which one, the student cannot use.
  const damaged = 'the program is damaged';
  async function inflatedProgram() {
    const packed = byId('program-wasm');
    const deflated = decodedBase64(packed.content.textContent);
    const size = Number(packed.dataset.size);
    return typeof DecompressionStream === 'function'
      ? inflatedByBrowser(deflated, size)
      : inflatedByPage(deflated, size);
  }
  function decodedBase64(text) {
    if (typeof Uint8Array.fromBase64 === 'function') {
      return Uint8Array.fromBase64(text);
    }
    const bytes = atob(text);
    const decoded = new Uint8Array(bytes.length);
    for (let i = 0; i < bytes.length; i += 1) {
      decoded[i] = bytes.charCodeAt(i);
    }
    return decoded;
  }
  // The deflated data lies between the stream's 2-byte header and its 4-byte checksum, which the
  // small inflater does not check: the page does, as the browser's own inflater would.
  function inflatedByPage(deflated, size) {
    const binary = rtgInflate(deflated.subarray(2, deflated.length - 4), new Uint8Array(size));
    const checksum = new DataView(deflated.buffer, deflated.byteOffset + deflated.length - 4);
    if (binary.length !== size || adler32(binary) !== checksum.getUint32(0)) {
      throw new Error(damaged);
    }
    return binary;
  }
  function adler32(bytes) {
    const modulus = 65521;
    let a = 1;
    let b = 0;
    for (const byte of bytes) {
      a = (a + byte) % modulus;
      b = (b + a) % modulus;
    }
    return ((b << 16) | a) >>> 0;
  }
  async function inflatedByBrowser(deflated, size) {
    const source = new ReadableStream({
      start(controller) {
        controller.enqueue(deflated);
        controller.close();
      },
    });
    const reader = source.pipeThrough(new DecompressionStream('deflate')).getReader();
    const binary = new Uint8Array(size);
    let filled = 0;
    for (let part = await reader.read(); !part.done; part = await reader.read()) {
      if (filled + part.value.length > size) {
        throw new Error(damaged);
      }
      binary.set(part.value, filled);
      filled += part.value.length;
    }
    if (filled !== size) {
      throw new Error(damaged);
    }
    return binary;
  }

  // The page is painted first, as its markup has it, and set up just after: its script would
  // otherwise hold that paint back. Where the first paint must show what the markup does not
  // (another language asked for by the address, or a course platform, whose run may be in
  // another language), the page is set up at once, and only the program waits for the paint.
  // Once painted, the program is decoded, inflated and its compiling begun before anything
  // else: the compiling, away from the page's thread, goes on while the page is set up, the
  // tab's memory is read and the first run made ready. A tab opened in the background paints
  // nothing until it is shown, so there it all starts at once.
  const asked = location.hash.slice(1);
  const setUpAtOnce = (isLanguage(asked) && asked !== 'pl') || rtgLms.reachable(window);
  const firstRun = setUpAtOnce ? setUpPage() : null;
  afterNextPaint(() => {
    compileProgram().then(() => (firstRun || setUpPage())());
  });

  // The page's elements, its handlers and the course platform's session; returns what starts
  // the first run.
  function setUpPage() {
    const transcript = byId('transcript');
    const scroller = byId('scroller');
    const form = byId('entry-line');
    const entry = byId('entry');
    const prompt = byId('prompt');
    const stateLine = byId('state');
    const notice = byId('notice');
    const controls = byId('controls');
    const ended = byId('ended');
    const again = byId('again');
    const save = byId('save');
    const print = byId('print');
    const endedText = byId('ended-text');
    const languages = byId('languages');
    const switchQuestion = byId('switch-question');
    const switchYes = byId('switch-yes');
    const switchNo = byId('switch-no');
    // Made when the program first writes: a legacy encoding's decoder has tables to load, which
    // would hold back the program's start.
    let decoder = null;
    const encoder = new TextEncoder();
    // The entries the program judged are the student's, in the UTF-8 they were handed over in.
    const typedText = new TextDecoder();

    let language = 'pl';
    // Whether the tab's memory of the language has been read: only then is it written.
    let languageSettled = false;
    let words = pageTexts.pl;
    function promptOutsideReading() {
      return words.answer;
    }

    // The course platform, when the page runs in one (lms.js); null when the page is alone. There
    // the platform keeps the run, and the tab keeps nothing.
    const lms = rtgLms.connect(window, () => { notice.textContent = words.lmsTrouble; },
                               isLanguage);

    // The language of the run the platform keeps, else the one asked for by the address (#en,
    // #pl), else Polish. The address keeps the language chosen (see useLanguage), so that a reload
    // paints in it at once; the tab's memory of it is read only after the first paint, since the
    // tab's storage is slow to open (see languageKept).
    function languageAsked() {
      if (lms && lms.kept) {
        return lms.kept.language;
      }
      const fromAddress = location.hash.slice(1);
      return isLanguage(fromAddress) ? fromAddress : 'pl';
    }
    // The language this tab chose last, where the address could not keep it (a sandboxed frame);
    // null when the address asks for one, or in a course platform.
    function languageKept() {
      if (lms || isLanguage(location.hash.slice(1))) {
        return null;
      }
      try {
        const kept = sessionStorage.getItem(languageKey);
        return isLanguage(kept) ? kept : null;
      } catch (error) {
        return null;
      }
    }
    function rememberLanguage() {
      try {
        if (!lms) {
          sessionStorage.setItem(languageKey, language);
        }
      } catch (error) {
        // Not kept: a reload starts in the language of the address.
      }
    }

    // The page in the language chosen: its words, the document's language, the switch, the
    // address (so that a reload or a shared link keeps it) and the tab's memory of it.
    function useLanguage(chosen) {
      language = chosen;
      words = pageTexts[chosen];
      changeAttribute(document.documentElement, 'lang', chosen);
      if (document.title !== words.title) {
        document.title = words.title;
      }
      changeText(byId('heading'), words.title);
      changeText(byId('instructions'), words.instructions);
      changeAttribute(scroller, 'aria-label', words.transcript);
      changeAttribute(transcript, 'aria-label', words.transcript);
      changeText(byId('submit'), words.submit);
      changeText(byId('ended-text'), words.ended);
      changeText(again, words.again);
      changeText(save, words.save);
      changeText(print, words.print);
      for (const button of document.querySelectorAll('#languages button')) {
        changeAttribute(button, 'aria-pressed', String(button.dataset.language === chosen));
      }
      const address = location.pathname + location.search + (chosen === 'pl' ? '' : '#' + chosen);
      if (location.hash.slice(1) !== (chosen === 'pl' ? '' : chosen)) {
        try {
          history.replaceState(history.state, '', address);
        } catch (error) {
          // An address that cannot be changed (a sandboxed frame): the tab's memory still holds it.
        }
      }
      if (languageSettled) {
        rememberLanguage();
      }
    }

    // Only what differs is changed: the page in the language its markup is in is left as it is,
    // not laid out anew.
    function changeText(element, text) {
      if (element.textContent !== text) {
        element.textContent = text;
      }
    }
    function changeAttribute(element, name, value) {
      if (element.getAttribute(name) !== value) {
        element.setAttribute(name, value);
      }
    }

    function setState(state, words) {
      document.body.dataset.state = state;
      stateLine.textContent = words;
      showLatest();
    }

    // The transcript's last line, as it grows: the prompt a reading waits at.
    let lastLine = '';
    function show(text, className) {
      const end = text.lastIndexOf('\n');
      lastLine = end < 0 ? lastLine + text : text.slice(end + 1);
      const node = className ? document.createElement('span') : document.createTextNode(text);
      if (className) {
        node.className = className;
        node.textContent = text;
      }
      transcript.appendChild(node);
      if (controlsAwaited) {
        controlsAwaited = false;
        afterNextPaint(revealControls);
      }
      showLatest();
    }

    // The entry line comes just after the first run's first words, not before: the set-up and
    // layout of its controls, costly in a page just opened, hold back neither the program's start
    // nor the paint of its first words.
    let controlsAwaited = false;
    function revealControls() {
      controls.hidden = false;
      if (!form.hidden) {
        entry.focus();
      }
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

    // The transcript without its last line, however the program's writes cut it.
    function dropLastLine() {
      for (let node = transcript.lastChild; node; node = transcript.lastChild) {
        const end = node.textContent.lastIndexOf('\n');
        if (end >= 0) {
          node.textContent = node.textContent.slice(0, end + 1);
          break;
        }
        node.remove();
      }
      lastLine = '';
    }

    function currentPrompt() {
      return lastLine.trim() || promptOutsideReading();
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
          // Storage refused: the run goes on, and what was kept stays. Full, or none at all (a
          // frame sandboxed without its origin has none): the page says which, once.
          if (!this.full) {
            this.full = true;
            notice.textContent = this.available() ? words.full : words.noStorage;
          }
        }
      },
      available() {
        try {
          return sessionStorage.length >= 0;
        } catch (error) {
          return false;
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
    // readOnly: the kept run is only shown, up to where it stopped, and nothing more is asked.
    function newRun(kept, readOnly) {
      const record = { lines: kept ? kept.lines.slice() : [], pauses: kept ? kept.pauses : 0,
                       ended: kept ? kept.ended : false, language };
      // What the course platform is told of this run, when it records it.
      const tracker = lms && !readOnly && lms.recording() ? lms.track(kept) : null;
      // A run left for another (a new language chosen half-way) says and keeps nothing more, and
      // its program waits for ever where it was, to be dropped with it.
      let abandoned = false;
      const never = () => new Promise(() => {});
      let pausesToSkip = readOnly ? Infinity : record.pauses;
      const lines = record.lines.slice();
      // Lines of a restored run are replayed, not answered again.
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
          const refused = lines.shift();
          show(words.leftOut(refused) + '\n' + lastLine, 'left-out');
          if (tracker) {
            tracker.leftOut(refused);
          }
          lineIndex += 1;
        }
      }

      function takeLine(size) {
        if (!pendingBytes) {
          const line = lines.shift();
          if (tracker) {
            tracker.taken(line, lineIndex, latency);
          }
          lineIndex += 1;
          show(line + '\n', 'entry');
          pendingBytes = encoder.encode(line + '\n');
        }
        const taken = pendingBytes.subarray(0, size);
        pendingBytes = taken.length < pendingBytes.length ? pendingBytes.subarray(taken.length) : null;
        return taken;
      }

      // A kept run shown read-only has been shown as far as it goes.
      function shownWhole() {
        showReadOnlyEnd();
        return never();
      }

      const host = {
        arguments: () => (record.language === 'pl' ? [] : ['--lang=' + record.language]),
        outputIsTerminal: () => true,
        write(stream, bytes) {
          if (!abandoned) {
            decoder = decoder || new TextDecoder('windows-1250');
            const text = decoder.decode(bytes);
            show(text, stream === 2 ? 'diagnostic' : '');
          }
        },
        // An answer judged, as the program tells it: for the course platform, which records it.
        judged(answer) {
          if (tracker && !abandoned) {
            tracker.judged(answer.step, typedText.decode(answer.entry), answer.accepted,
                           answer.cause);
          }
        },
        // The page is given no arguments that ask for the usage; were it, it would show it.
        say(stream, bytes) {
          host.write(stream, bytes);
          return true;
        },
        async read(size) {
          if (abandoned) {
            return never();
          }
          if (!pendingBytes && tracker) {
            tracker.exhausted();
            // An answer accepted since the last reading has moved the run on: it is kept, with
            // the pauses served since (not while a kept run is replayed).
            if (tracker.movedOn() && lineIndex > replayed) {
              lms.keep(tracker, record);
            }
          }
          showLeftOut();
          latency = 0;
          if (!pendingBytes && lines.length === 0) {
            if (readOnly) {
              return shownWhole();
            }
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
          if (readOnly) {
            // A record, not a run: its last line, the request for a key, is not shown.
            dropLastLine();
            return shownWhole();
          }
          if (tracker && !abandoned) {
            lms.complete(tracker, { ...record, ended: true });
          }
          if (record.ended) {
            return;
          }
          // Nothing is asked now: the entry line, and a phone's keyboard with it, go away.
          form.hidden = true;
          entry.blur();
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
          if (tracker) {
            lms.finish();
          }
          showEnd(words.ended, true);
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
        tracker,
        // Whether the run is still going: started, and not yet ended.
        underWay: () => !readOnly && !record.ended && document.body.dataset.state !== 'ended',
        // Whether the student has answered anything: a blank line is no answer.
        answered: () => record.lines.some((line) => typeof line === 'number' || line.trim() !== ''),
        abandon() {
          abandoned = true;
          lineEntered = null;
          keyPressed = null;
          if (tracker) {
            tracker.drop();
          }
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

    // The end of a run, or of a kept run shown read-only: the entry line gives way to the
    // closing words and buttons. "Run again" only where a new run may start.
    function showEnd(text, runAgain) {
      controlsAwaited = false;
      controls.hidden = false;
      form.hidden = true;
      ended.hidden = false;
      endedText.textContent = text;
      again.hidden = !runAgain;
      setState('ended', '');
      showLatest();
      scroller.focus();
    }

    // In review or browse, the attempt is only shown; a finished run opened again may be
    // followed by a run of practice, which the platform does not record.
    function showReadOnlyEnd() {
      showEnd(words.review, !lms.reviewing);
    }

    let run = null;

    // A new run, or a kept one replayed. readOnly: the kept run only shown.
    function start(kept, readOnly) {
      if (!kept) {
        keptRun.clear();
      }
      if (run) {
        run.abandon();
      }
      closeSwitchQuestion();
      transcript.textContent = '';
      lastLine = '';
      entry.value = '';
      ended.hidden = true;
      form.hidden = Boolean(readOnly);
      prompt.textContent = promptOutsideReading();
      setState('starting', '');
      // The first run's entry line comes with its first words; a later run's is there already.
      if (controls.hidden) {
        controlsAwaited = true;
      } else if (!readOnly) {
        entry.focus();
      }
      run = newRun(kept, Boolean(readOnly));
      if (lms && !readOnly && lms.recordsNoMore()) {
        notice.textContent = words.notRecorded;
      } else if (lms && !readOnly && lms.standing() === 'unreadable') {
        notice.textContent = words.lmsUnreadable;
      }
      // The program starts once its WebAssembly is compiled (at once after the first run), unless
      // another run has taken this one's place meanwhile. Every run is an instance of its own of
      // the one compiled program.
      const thisRun = run;
      programReady.then((program) => {
        if (run === thisRun) {
          createRtgWeryfikator({ rtgHost: thisRun.host, instantiateWasm: instanceOf(program) });
        }
      }, (error) => {
        // A program that cannot be made ready cannot be run again either.
        if (run === thisRun) {
          show(String(error) + '\n', 'diagnostic');
          showEnd(words.ended, false);
        }
      });
    }

    // How the program's runtime gets its instance: made at once from the module compiled before.
    function instanceOf(program) {
      return (imports, receive) => {
        const instance = new WebAssembly.Instance(program, imports);
        receive(instance, program);
        return instance.exports;
      };
    }

    // The line typed is taken by Enter or the button, never by the form's submission: a frame
    // sandboxed without forms blocks that. The form's own submission, where it happens, does the
    // same once.
    function enterLine() {
      if (document.body.dataset.state === 'key' || form.hidden || !run) {
        return;
      }
      run.enter(entry.value);
      entry.value = '';
    }
    entry.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !event.isComposing) {
        event.preventDefault();
        enterLine();
      }
    });
    byId('submit').addEventListener('click', (event) => {
      event.preventDefault();
      enterLine();
      entry.focus();
    });
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      enterLine();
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

    // A phone turned, a keyboard shown or a zoom, or the footer grown by a question or a notice:
    // the latest text stays in view.
    window.addEventListener('resize', showLatest);
    new ResizeObserver(showLatest).observe(scroller);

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
    print.addEventListener('click', () => window.print());

    // The first run, once the program is on its way: the tab's memory read (the language chosen
    // before, where the address could not keep it, and the run kept), then the run started. In a
    // course platform that only shows the attempt (review, browse, a finished run), the run it
    // keeps is shown read-only, and the language stays the run's.
    function startFirstRun() {
      const program = document.createElement('script');
      program.textContent = byId('program').content.textContent;
      document.body.appendChild(program);
      const chosenBefore = languageKept();
      languageSettled = true;
      if (chosenBefore && chosenBefore !== language) {
        useLanguage(chosenBefore);
      } else {
        rememberLanguage();
      }
      if (lms) {
        lms.ready.then(startFirstRecordedRun);
        return;
      }
      const kept = keptRun.read();
      if (kept && kept.lost) {
        notice.textContent = words.lost;
      }
      start(kept && kept.language === language ? kept : null);
    }

    // In a course platform, once the page knows what it may write. A page shown again from the
    // browser's history, or one whose activity another tab holds, runs nothing: it says where
    // to go. One that cannot read the run the platform keeps leaves it as it is, and its run is
    // not recorded.
    function startFirstRecordedRun() {
      const standing = lms.standing();
      const kept = lms.kept;
      if (standing === 'restored' || standing === 'elsewhere') {
        languages.hidden = true;
        showNothing(words[standing]);
        return;
      }
      if (kept && kept.lost) {
        notice.textContent = words.lost;
      }
      if (lms.readOnly) {
        languages.hidden = true;
        changeText(byId('instructions'), words.review);
        if (kept) {
          start(kept, true);
        } else {
          showNothing(words.nothingKept);
        }
        return;
      }
      start(kept && kept.language === language ? kept : null);
    }
    function showNothing(text) {
      controls.hidden = false;
      form.hidden = true;
      notice.textContent = text;
      setState('ended', '');
    }

    // Another language starts a new run in it. Once the student has answered something, the page
    // asks first, in the language chosen, and the run goes on unless they say so.
    let languageAsking = null;
    function switchLanguage(chosen) {
      if (chosen === language || !isLanguage(chosen) || languages.hidden) {
        return;
      }
      if (run !== null && run.underWay() && run.answered()) {
        askBeforeSwitching(chosen);
        return;
      }
      useLanguage(chosen);
      notice.textContent = '';
      if (run) {
        start(null);
      }
    }
    // The question in the language chosen; each answer in both, since the student may read only
    // one. The safe answer, back to the run, is the one Enter gives.
    function askBeforeSwitching(chosen) {
      languageAsking = chosen;
      const asked = pageTexts[chosen];
      const switchText = byId('switch-text');
      switchText.textContent = asked.switchQuestion;
      switchText.lang = chosen;
      switchYes.textContent = `${asked.switchTo[chosen]} / ${words.switchTo[chosen]}`;
      switchNo.textContent = `${asked.switchNo} / ${words.switchNo}`;
      switchQuestion.hidden = false;
      switchNo.focus();
    }
    function closeSwitchQuestion() {
      languageAsking = null;
      switchQuestion.hidden = true;
    }
    switchYes.addEventListener('click', () => {
      const chosen = languageAsking;
      closeSwitchQuestion();
      if (chosen) {
        useLanguage(chosen);
        start(null);
        notice.textContent = words.switched;
      }
    });
    switchNo.addEventListener('click', () => {
      closeSwitchQuestion();
      // The address goes back to the run's language, should it have asked for the other.
      useLanguage(language);
      entry.focus();
    });
    for (const button of document.querySelectorAll('#languages button')) {
      button.addEventListener('click', () => switchLanguage(button.dataset.language));
    }
    window.addEventListener('hashchange', () => switchLanguage(location.hash.slice(1) || 'pl'));

    // In a course platform: what is there is committed whenever the page is hidden, and the
    // session ends once, when the page goes (pagehide; never unload, which browsers no longer
    // run to its end). A page the browser kept in its cache and shows again opens a new session
    // for its run where the platform allows it, or says that the run is no longer recorded.
    if (lms) {
      const keepRun = () => {
        if (run && run.tracker) {
          lms.keep(run.tracker, run.record);
        }
      };
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'hidden') {
          keepRun();
        }
      });
      window.addEventListener('pagehide', () => {
        keepRun();
        lms.finish();
      });
      window.addEventListener('pageshow', (event) => {
        if (event.persisted && run && run.tracker && run.underWay() && !lms.reopen()) {
          notice.textContent = words.notRecorded;
        }
      });
    }

    useLanguage(languageAsked());
    return startFirstRun;
  }
})();
