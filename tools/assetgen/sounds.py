"""Sound effects and the music loop, synthesised with numpy and written as WAV, OGG or MP3."""

import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100
NAMES = ["click.wav", "choose.wav", "putDown.ogg", "putdownFail.wav", "delete.ogg", "delete2lines.mp3",
         "delete3lines.wav", "win.ogg", "lose.ogg", "addBadCell.wav", "addEffect.wav", "bgMusic.mp3"]


def t_axis(seconds):
    return np.arange(int(seconds * RATE), dtype=np.float64) / RATE


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


def env(n, attack, decay_tau, release=0.01):
    """Fast attack, exponential decay, and a short fade so nothing ends on a click."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    e = a * np.exp(-np.maximum(t - attack, 0) / decay_tau)
    r = int(release * RATE)
    if r > 0 and n > r:
        e[-r:] *= np.linspace(1, 0, r)
    return e


def bell(freq, seconds, tau=0.25, bright=0.35):
    t = t_axis(seconds)
    s = np.sin(2 * np.pi * freq * t) + bright * np.sin(2 * np.pi * freq * 2.756 * t) * np.exp(-t / (tau * 0.4))
    s += 0.2 * np.sin(2 * np.pi * freq * 2 * t)
    return s * env(len(t), 0.003, tau)


def mallet(freq, seconds, tau=0.3):
    t = t_axis(seconds)
    s = np.sin(2 * np.pi * freq * t) + 0.3 * np.sin(2 * np.pi * freq * 4 * t) * np.exp(-t / 0.05)
    return s * env(len(t), 0.004, tau)


def soft_square(freq, seconds, tau, vibrato=0.0):
    t = t_axis(seconds)
    ph = 2 * np.pi * freq * t + vibrato * np.sin(2 * np.pi * 6 * t)
    s = sum(np.sin(k * ph) / k for k in (1, 3, 5, 7))
    return s * env(len(t), 0.01, tau, release=0.03)


def filtered_noise(seconds, lo, hi, seed):
    """Noise kept between two frequencies (an ideal band in the spectrum)."""
    n = int(seconds * RATE)
    rng = np.random.RandomState(seed)
    spec = np.fft.rfft(rng.standard_normal(n))
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    spec[(f < lo) | (f > hi)] = 0
    out = np.fft.irfft(spec, n)
    return out / (np.abs(out).max() + 1e-9)


def sweep(f0, f1, seconds, tau):
    t = t_axis(seconds)
    f = f0 * (f1 / f0) ** (t / seconds)
    ph = 2 * np.pi * np.cumsum(f) / RATE
    return np.sin(ph) * env(len(t), 0.003, tau)


def place(buf, sig, at):
    i = int(at * RATE)
    j = min(len(buf), i + len(sig))
    buf[i:j] += sig[:j - i]


def normalise(x, peak=0.9):
    m = np.abs(x).max()
    return x * (peak / m) if m > 0 else x


# ---- the effects ------------------------------------------------------------------------------

def fx_click():
    b = np.zeros(int(0.07 * RATE))
    place(b, bell(1850, 0.07, tau=0.012, bright=0.2), 0)
    place(b, filtered_noise(0.01, 2000, 9000, 1) * env(int(0.01 * RATE), 0.0005, 0.003) * 0.4, 0)
    return b


def fx_choose():
    b = np.zeros(int(0.16 * RATE))
    place(b, sweep(520, 990, 0.14, 0.06), 0)
    place(b, 0.4 * bell(1320, 0.1, tau=0.04), 0.05)
    return b


def fx_put_down():
    b = np.zeros(int(0.2 * RATE))
    place(b, sweep(190, 110, 0.18, 0.045), 0)
    n = filtered_noise(0.05, 200, 2500, 2) * env(int(0.05 * RATE), 0.001, 0.012)
    place(b, 0.5 * n, 0)
    return b


def fx_put_down_fail():
    b = np.zeros(int(0.34 * RATE))
    place(b, 0.6 * soft_square(midi(67), 0.14, 0.08, vibrato=0.3), 0)
    place(b, 0.6 * soft_square(midi(61), 0.2, 0.1, vibrato=0.3), 0.12)
    return b


def arpeggio(notes, step, tail, tau=0.25):
    b = np.zeros(int((step * len(notes) + tail) * RATE))
    for i, n in enumerate(notes):
        place(b, bell(midi(n), tail, tau=tau), i * step)
    return b


def fx_delete():
    return arpeggio([84, 88, 91], 0.06, 0.32)


def fx_delete2():
    b = arpeggio([84, 88, 91, 96], 0.055, 0.4)
    sh = filtered_noise(0.5, 5000, 12000, 3) * env(int(0.5 * RATE), 0.05, 0.15) * 0.15
    place(b, sh, 0.05)
    return b


def fx_delete3():
    b = arpeggio([84, 88, 91, 96, 100, 103], 0.05, 0.6, tau=0.3)
    for n in (72, 76, 79):
        place(b, 0.35 * bell(midi(n), 0.6, tau=0.35, bright=0.1), 0.3)
    sh = filtered_noise(0.8, 5000, 14000, 4) * env(int(0.8 * RATE), 0.05, 0.25) * 0.2
    place(b, sh, 0.05)
    return b


def fx_win():
    b = np.zeros(int(1.7 * RATE))
    for i, n in enumerate([72, 76, 79, 84]):
        place(b, mallet(midi(n), 0.4, tau=0.2), i * 0.12)
    for n in (72, 76, 79, 84, 88):
        place(b, 0.45 * bell(midi(n), 1.2, tau=0.45, bright=0.15), 0.5)
    sh = filtered_noise(1.0, 6000, 14000, 5) * env(int(1.0 * RATE), 0.1, 0.3) * 0.12
    place(b, sh, 0.5)
    return b


def fx_lose():
    b = np.zeros(int(1.5 * RATE))
    for i, n in enumerate([67, 66, 65]):
        place(b, 0.7 * soft_square(midi(n), 0.28, 0.15, vibrato=0.2), i * 0.25)
    place(b, 0.7 * soft_square(midi(64), 0.7, 0.3, vibrato=0.5), 0.75)
    return b


def fx_add_bad_cell():
    b = np.zeros(int(0.4 * RATE))
    place(b, sweep(110, 60, 0.3, 0.08), 0)
    rumble = filtered_noise(0.25, 40, 450, 6) * env(int(0.25 * RATE), 0.002, 0.06)
    place(b, 0.6 * rumble, 0)
    clank = bell(640, 0.2, tau=0.05, bright=0.8) * 0.3
    place(b, clank, 0.01)
    return b


def fx_add_effect():
    b = np.zeros(int(0.6 * RATE))
    for i, n in enumerate([79, 83, 86, 91, 95]):
        place(b, 0.5 * bell(midi(n), 0.35, tau=0.12), i * 0.045)
    sh = filtered_noise(0.5, 4000, 12000, 7)
    t = t_axis(0.5)
    sh *= env(len(t), 0.05, 0.15) * (0.5 + 0.5 * np.sin(2 * np.pi * 14 * t)) * 0.2
    place(b, sh, 0.02)
    return b


# ---- the music loop ------------------------------------------------------------------------

BPM = 112
BEAT = 60.0 / BPM
# 16 bars of four beats; the last bar leads back to the first, so the loop ends where it began.
CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm", "G", "F", "G", "Em", "Am", "F", "G", "C", "G"]
CHORD_NOTES = {"C": [60, 64, 67], "Am": [57, 60, 64], "F": [53, 57, 60], "G": [55, 59, 62],
               "Dm": [50, 53, 57], "Em": [52, 55, 59]}
# Melody for the second half: (beat within the half, midi note, beats held).
MELODY = [(0, 76, 1), (1, 77, 0.5), (1.5, 76, 0.5), (2, 72, 2), (4, 74, 1), (5, 76, 1), (6, 79, 2),
          (8, 76, 1), (9, 74, 1), (10, 72, 1), (11, 71, 1), (12, 69, 3), (15, 72, 1),
          (16, 77, 1), (17, 76, 1), (18, 74, 2), (20, 74, 1), (21, 76, 1), (22, 79, 2),
          (24, 84, 1.5), (25.5, 83, 0.5), (26, 79, 2), (28, 74, 2), (30, 71, 2)]


def music():
    bars = len(CHORDS)
    length = int(bars * 4 * BEAT * RATE)
    tail = int(2.0 * RATE)
    L = np.zeros(length + tail)
    R = np.zeros(length + tail)

    def add(sig, at, pan=0.0, gain=1.0):
        i = int(round(at * RATE))
        j = i + len(sig)
        L[i:j] += sig * gain * (1 - pan) * 0.5
        R[i:j] += sig * gain * (1 + pan) * 0.5

    for bar, name in enumerate(CHORDS):
        start = bar * 4 * BEAT
        notes = CHORD_NOTES[name]
        # Pad: the chord held through the bar, slow in and out, a touch detuned per side.
        dur = 4 * BEAT
        t = t_axis(dur + 0.6)
        e = np.clip(t / 0.25, 0, 1) * np.clip((dur + 0.6 - t) / 0.6, 0, 1)
        for n in notes:
            f = midi(n)
            add(np.sin(2 * np.pi * f * 1.002 * t) * e * 0.06, start, pan=-0.5)
            add(np.sin(2 * np.pi * f * 0.998 * t) * e * 0.06, start, pan=0.5)
        # Bass on beats one and three.
        for beat in (0, 2):
            add(mallet(midi(notes[0] - 12), 1.2, tau=0.35) * 0.30, start + beat * BEAT)
        # Plucked arpeggio in eighths.
        pattern = [0, 1, 2, 1, 2, 1, 0, 2]
        for k, idx in enumerate(pattern):
            n = notes[idx] + 12
            add(mallet(midi(n), 0.6, tau=0.18) * 0.11, start + k * BEAT / 2, pan=0.35 if k % 2 else -0.35)
        # Soft kick and shaker.
        for beat in range(4):
            if beat % 2 == 0:
                add(sweep(120, 45, 0.25, 0.06) * 0.25, start + beat * BEAT)
            sh = filtered_noise(0.06, 6000, 14000, 100 + bar * 4 + beat) * env(int(0.06 * RATE), 0.002, 0.015)
            add(sh * 0.05, start + beat * BEAT + BEAT / 2, pan=0.4)
    half = bars * 2 * BEAT
    for beat, n, held in MELODY:
        add(bell(midi(n), held * BEAT + 0.8, tau=0.35, bright=0.2) * 0.16, half + beat * BEAT, pan=0.1)
    # The loop wraps: what rings past the end sounds again over the start, so the last sample
    # leads straight into the first.
    L[:tail] += L[length:]
    R[:tail] += R[length:]
    st = np.stack([L[:length], R[:length]], axis=1)
    return normalise(st, 0.8)


EFFECTS = {"click": fx_click, "choose": fx_choose, "putDown": fx_put_down, "putdownFail": fx_put_down_fail,
           "delete": fx_delete, "delete2lines": fx_delete2, "delete3lines": fx_delete3, "win": fx_win,
           "lose": fx_lose, "addBadCell": fx_add_bad_cell, "addEffect": fx_add_effect}


def write_wav(path, samples):
    data = np.asarray(samples)
    channels = 1 if data.ndim == 1 else data.shape[1]
    pcm = (np.clip(data, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav_path, out_path):
    if out_path.endswith(".ogg"):
        cmd = ["oggenc", "-Q", "-q", "5", "--serial", "1", "-o", out_path, wav_path]
    else:
        cmd = ["lame", "--quiet", "--cbr", "-b", "160", "--noreplaygain", wav_path, out_path]
    subprocess.run(cmd, check=True)


def make(name, folder):
    """Writes one sound by file name; answers the file's path."""
    os.makedirs(folder, exist_ok=True)
    stem, ext = os.path.splitext(name)
    samples = music() if stem == "bgMusic" else normalise(EFFECTS[stem]())
    path = os.path.join(folder, name)
    if ext == ".wav":
        write_wav(path, samples)
        return path
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, stem + ".wav")
        write_wav(wav_path, samples)
        encode(wav_path, path)
    return path
