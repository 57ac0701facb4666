// The page's platform side, in place of the desktop Java side: the device language, the
// localised texts, analytics events and numbered commands (logged to the console in the Java
// side's log-line format), the score picture offered as a download or to the system's share
// sheet, and the start-up of the game's WebAssembly module with the page's options.
"use strict";

(function () {
  const params = new URLSearchParams(window.location.search);
  const LANGUAGE_ENGLISH = 0;
  const LANGUAGE_CHINESE_SIMPLIFIED = 1;
  const LANGUAGE_CHINESE_TRADITIONAL = 2;
  // The page's own words, in the game's three languages: its language tag, the line shown while
  // loading, the note once the game has ended and the full-screen button's label and keyboard hint.
  const PAGE_TEXTS = {
    [LANGUAGE_ENGLISH]: {lang: "en", loading: "Loading…", ended: "The game has ended. Reload the page to play again.",
      fullScreen: "Full screen", fullScreenHint: "Full screen (F11)"},
    [LANGUAGE_CHINESE_SIMPLIFIED]: {lang: "zh-Hans", loading: "加载中…", ended: "游戏已结束。重新加载页面即可再玩。",
      fullScreen: "全屏", fullScreenHint: "全屏 (F11)"},
    [LANGUAGE_CHINESE_TRADITIONAL]: {lang: "zh-Hant", loading: "載入中…", ended: "遊戲已結束。重新載入頁面即可再玩。",
      fullScreen: "全螢幕", fullScreenHint: "全螢幕 (F11)"},
  };
  const COMMAND_MEANINGS = {
    4113: "game running (started or back from the background)",
    4116: "full-screen advertisement asked for (none in a browser)",
    4117: "back pressed once",
  };

  function pad(value, width) {
    return String(value).padStart(width, "0");
  }

  // "2026-03-05T15:20:00.123+0800", local time, as the Java side stamps its log lines.
  function lineStamp(date) {
    const offset = -date.getTimezoneOffset();
    const minutes = Math.abs(offset);
    return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}` +
      `T${pad(date.getHours(), 2)}:${pad(date.getMinutes(), 2)}:${pad(date.getSeconds(), 2)}` +
      `.${pad(date.getMilliseconds(), 3)}${offset < 0 ? "-" : "+"}${pad(Math.floor(minutes / 60), 2)}` +
      `${pad(minutes % 60, 2)}`;
  }

  // "20260305-152000", as the Java side names shared pictures.
  function fileStamp(date) {
    return `${pad(date.getFullYear(), 4)}${pad(date.getMonth() + 1, 2)}${pad(date.getDate(), 2)}-` +
      `${pad(date.getHours(), 2)}${pad(date.getMinutes(), 2)}${pad(date.getSeconds(), 2)}`;
  }

  // One line of one of the Java side's logs ("analytics.log", "commands.log").
  function logLine(logName, text) {
    console.log(`${logName}: ${lineStamp(new Date())}\t${text}`);
  }

  // The code of a language tag ("zh-TW", "zh-Hans-CN", "en-GB"): the script decides when it is
  // named, else the region, as the Java side maps a locale.
  function languageOfTag(tag) {
    let locale;
    try {
      locale = new Intl.Locale(tag || "en");
    } catch (e) {
      return LANGUAGE_ENGLISH;
    }
    if (locale.language !== "zh") return LANGUAGE_ENGLISH;
    if (locale.script === "Hant") return LANGUAGE_CHINESE_TRADITIONAL;
    if (locale.script === "Hans") return LANGUAGE_CHINESE_SIMPLIFIED;
    if (["TW", "HK", "MO"].includes(locale.region)) return LANGUAGE_CHINESE_TRADITIONAL;
    return LANGUAGE_CHINESE_SIMPLIFIED;
  }

  // The key-value pairs of a Java properties file (comments, separators, escapes, continued lines).
  function parseProperties(text) {
    const out = {};
    const lines = text.split(/\r\n|\r|\n/);
    for (let i = 0; i < lines.length; i++) {
      let line = lines[i].replace(/^[ \t\f]+/, "");
      if (line === "" || line[0] === "#" || line[0] === "!") continue;
      while (/(^|[^\\])(\\\\)*\\$/.test(line) && i + 1 < lines.length) {
        line = line.slice(0, -1) + lines[++i].replace(/^[ \t\f]+/, "");
      }
      const match = /^((?:\\.|[^\\=: \t\f])*)[ \t\f]*[=:]?[ \t\f]*(.*)$/.exec(line);
      out[unescape(match[1])] = unescape(match[2]);
    }
    return out;
  }

  function unescape(text) {
    return text.replace(/\\(u[0-9a-fA-F]{4}|.)/g, (all, code) => {
      if (code[0] === "u" && code.length === 5) return String.fromCharCode(parseInt(code.slice(1), 16));
      return {n: "\n", t: "\t", r: "\r", f: "\f"}[code] || code;
    });
  }

  const texts = {};
  function textsOf(language) {
    if (!(language in texts)) {
      const suffix = {1: "zh_Hans", 2: "zh_Hant"}[language] || "en";
      const name = `/texts/strings_${suffix}.properties`;
      try {
        texts[language] = parseProperties(Module.FS.readFile(name, {encoding: "utf8"}));
      } catch (e) {
        console.log(`platform: text file ${name} is missing; texts fall back`);
        texts[language] = {};
      }
    }
    return texts[language];
  }

  function offerDownload(file) {
    const url = URL.createObjectURL(file);
    const link = document.createElement("a");
    link.href = url;
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    console.log(`Score picture offered as the download ${file.name}`);
  }

  // The page's own words in the language the game shows (English for a code the game has no
  // texts for).
  function pageTexts() {
    return PAGE_TEXTS[platform.currentLanguage()] || PAGE_TEXTS[LANGUAGE_ENGLISH];
  }

  function showPageTexts() {
    const words = pageTexts();
    document.documentElement.lang = words.lang;
    document.getElementById("status").textContent = words.loading;
    const button = document.getElementById("fullscreen");
    button.title = words.fullScreenHint;
    button.setAttribute("aria-label", words.fullScreen);
  }

  // The methods the game's bridge calls, by the Java side's names.
  const platform = {
    currentLanguage() {
      const forced = params.get("lang");
      if (forced !== null && /^-?\d+$/.test(forced)) return parseInt(forced, 10);
      return languageOfTag(navigator.language);
    },
    getCurrentLanguage() {
      return platform.currentLanguage();
    },
    getLocalizationString(id) {
      let language = platform.currentLanguage();
      if (language !== LANGUAGE_CHINESE_SIMPLIFIED && language !== LANGUAGE_CHINESE_TRADITIONAL) {
        language = LANGUAGE_ENGLISH;
      }
      const text = textsOf(language)[String(id)];
      return text === undefined ? null : text;
    },
    onJniCall(code) {
      logLine("commands.log", `${code}\t${COMMAND_MEANINGS[code] || "unknown command"}`);
      logLine("analytics.log", `command ${code}`);
      if (code === 4117) console.log("Press back (Escape) again within two seconds to quit.");
    },
    logEvent(name) {
      logLine("analytics.log", name);
    },
    getActivity() {
      return platform;
    },
    share(path) {
      let bytes;
      try {
        bytes = Module.FS.readFile(path);
      } catch (e) {
        console.log(`Nothing to share: ${path} does not exist.`);
        return;
      }
      const file = new File([bytes], `blockpuzzle-score-${fileStamp(new Date())}.png`, {type: "image/png"});
      if (navigator.canShare && navigator.share && navigator.canShare({files: [file]})) {
        navigator.share({files: [file], title: "Block puzzle"}).then(
          () => console.log(`Score picture shared as ${file.name}`),
          (error) => {
            // A player who closed the share sheet meant it; any other failure still gets the file.
            if (error && error.name === "AbortError") return;
            offerDownload(file);
          });
      } else {
        offerDownload(file);
      }
    },
    ended() {
      const notice = document.getElementById("notice");
      notice.textContent = pageTexts().ended;
      notice.hidden = false;
    },
  };

  // Frames the host reports (drawn or unchanged, and how long the engine's part took) and the
  // time from one frame's end to the next's (everything the page did in between), kept for the
  // page's tests and benchmarks.
  const frames = {firstDrawnAt: null, times: [], gaps: [], lastAt: null};
  function frameDone(drew, milliseconds) {
    const now = performance.now();
    if (frames.lastAt !== null && frames.gaps.length < 100000) frames.gaps.push(now - frames.lastAt);
    frames.lastAt = now;
    if (drew && frames.firstDrawnAt === null) {
      frames.firstDrawnAt = now;
      const status = document.getElementById("status");
      if (status) status.hidden = true;
    }
    if (frames.times.length < 100000) frames.times.push(milliseconds);
  }

  const args = [];
  if (params.has("classic")) args.push("--classic");
  if (params.get("frame")) args.push("--frame", params.get("frame"));

  showPageTexts();
  const canvas = document.getElementById("canvas");
  // The keys go to the canvas: it has the focus from the start, as a game window would.
  canvas.focus();
  // A lost drawing context would leave a dead page: say so rather than show nothing.
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    console.log("page: the drawing context was lost; reload the page");
  });
  document.getElementById("fullscreen").addEventListener("click", () => {
    const page = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (page.requestFullscreen) page.requestFullscreen();
    canvas.focus();
  });
  // The ring inside the page's edge shows while the keys are in use and go to the game: from a
  // key on the canvas to the next press of the mouse or a finger (or until the focus goes).
  canvas.addEventListener("pointerdown", () => {
    canvas.classList.remove("keys");
    canvas.focus();
  });
  canvas.addEventListener("keydown", () => canvas.classList.add("keys"));

  window.Module = {
    platform,
    frames,
    frameDone,
    arguments: args,
    canvas,
    print: (line) => console.log(line),
    printErr: (line) => console.log(line),
  };
  window.blockPuzzle = {languageOfTag, parseProperties, lineStamp};
})();
