#!/usr/bin/python3
"""Builds the game's sound effects and music into Resources/sound/.

Musical pieces (the two music loops and the clear, game-over and bad-answer
stings) are written here as MIDI files into tools/assets/sound/ and played
through fluidsynth with the General MIDI bank. Crowd murmurs, the audience's
"ooh", the explosion, the click and the typing tick are synthesised with
numpy. Every sound is then loudness-matched and encoded: effects to Ogg
Vorbis, music to MP3.

Loudness: effects are brought to -14 LUFS unless that would push their
4x-oversampled peak above -1 dBFS, in which case the peak decides; music is
brought to -20 LUFS under the same peak ceiling, so it sits below the
effects. Each encoded file is decoded again and checked for clipping.

Music loops are a whole number of bars long with no silence at either end;
the reverb and release tail that rings past the loop end is added onto the
loop's start, so the seam is inaudible when the player repeats the file.

Fixed seeds, a fixed Ogg serial and no tags make rebuilds byte-identical.

Usage: tools/assets/sound.py [--repo DIR] [--only NAME ...]
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

RATE = 44100
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
OGG_SERIAL = 20261223
OGG_QUALITY = "5"
MP3_BITRATE = "160"

EFFECT_LUFS = -14.0
MUSIC_LUFS = -20.0
PEAK_CEILING_DB = -1.0
# Below this level a sound's lead-in and tail count as silence, in dBFS.
SILENCE_DB = -60.0


# ---------------------------------------------------------------- MIDI ----

PPQ = 480
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """MIDI note number of a name like 'C4', 'Bb3' or 'F#5' (C4 = 60)."""
    semitone = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semitone


class Song:
    """A multi-channel MIDI piece timed in beats."""

    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []     # (tick, order, bytes); order keeps note-offs before note-ons
        self.end_beat = 0.0

    def program(self, channel, number):
        self.events.append((0, 0, bytes([0xC0 | channel, number])))

    def control(self, channel, beat, controller, value):
        self.events.append((self._tick(beat), 1, bytes([0xB0 | channel, controller, value])))

    def bend(self, channel, beat, amount):
        """Pitch bend, amount -8192..8191 of the synth's bend range."""
        value = 8192 + amount
        self.events.append((self._tick(beat), 1, bytes([0xE0 | channel, value & 0x7F, value >> 7])))

    def note(self, channel, beat, beats, note, velocity, gate=0.92):
        number = pitch(note) if isinstance(note, str) else note
        start = self._tick(beat)
        stop = max(start + 1, self._tick(beat + beats * gate))
        self.events.append((start, 2, bytes([0x90 | channel, number, velocity])))
        self.events.append((stop, 0, bytes([0x80 | channel, number, 0])))
        self.end_beat = max(self.end_beat, beat + beats)

    def phrase(self, channel, beat, text, velocity, gate=0.92, unit=0.5):
        """Notes from 'C5:2 r:1 E5:1', durations in units of `unit` beats."""
        for token in text.split():
            name, length = token.split(":")
            beats = float(length) * unit
            if name != "r":
                self.note(channel, beat, beats, name, velocity, gate)
            beat += beats
        return beat

    def samples_per_beat(self):
        return RATE * 60.0 / self.bpm

    def _tick(self, beat):
        return int(round(beat * PPQ))

    def write(self, path, tail_seconds):
        """Writes a format-0 MIDI file that runs tail_seconds past the last note."""
        tail_beat = self.end_beat + tail_seconds * self.bpm / 60.0
        # A harmless controller keeps the renderer going through the tail.
        self.control(15, tail_beat, 110, 0)
        body = bytearray()
        tempo = int(round(60_000_000 / self.bpm))
        body += b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big")
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            body += _varlen(tick - last) + data
            last = tick
        body += b"\x00\xff\x2f\x00"
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ))
            f.write(b"MTrk" + struct.pack(">I", len(body)) + bytes(body))


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def render(midi_path, work):
    """Plays a MIDI file through fluidsynth; returns float stereo (n, 2)."""
    wav = os.path.join(work, os.path.basename(midi_path) + ".wav")
    # Float output: fluidsynth dithers 16-bit output with a random source.
    subprocess.run(["fluidsynth", "-n", "-i", "-q", "-r", str(RATE), "-g", "0.5",
                    "-o", "synth.cpu-cores=1", "-O", "float", "-T", "wav",
                    "-F", wav, SOUNDFONT, midi_path], check=True,
                   stdout=subprocess.DEVNULL)
    return read_wav(wav)


# ------------------------------------------------------------- WAV I/O ----

def read_wav(path):
    """Reads a 16-bit PCM or 32-bit float WAV into float (n, channels)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"sound.py: {path} is not a WAV file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        payload = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", payload[:16])
        elif chunk == b"data":
            samples = payload
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        sys.exit(f"sound.py: {path} lacks a format or data chunk")
    kind, channels, _, _, _, bits = fmt
    if kind == 0xFFFE:   # extensible: the sub-format decides, bit depth tells it
        kind = 3 if bits == 32 else 1
    if kind == 3 and bits == 32:
        array = np.frombuffer(samples, dtype="<f4").astype(np.float64)
    elif kind == 1 and bits == 16:
        array = np.frombuffer(samples, dtype="<i2").astype(np.float64) / 32768.0
    else:
        sys.exit(f"sound.py: {path} has an unsupported sample format")
    return array.reshape(-1, channels)


def write_wav16(path, signal, seed):
    """Writes float (n, 2) as 16-bit PCM with seeded triangular dither."""
    rng = np.random.default_rng(seed)
    dither = (rng.random(signal.shape) - rng.random(signal.shape)) / 32768.0
    pcm = np.clip(np.round((signal + dither) * 32767.0), -32767, 32767).astype("<i2")
    channels = signal.shape[1]
    payload = pcm.tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(payload)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, RATE, RATE * 2 * channels,
                                    2 * channels, 16)
    header += b"data" + struct.pack("<I", len(payload))
    with open(path, "wb") as f:
        f.write(header + payload)


# ------------------------------------------------------------ measuring ----

def _biquad_response(b, a, freqs):
    z = np.exp(-2j * np.pi * freqs / RATE)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_weighting(freqs):
    """Magnitude of the loudness K-weighting (shelf then high-pass) at freqs."""
    gain_db, q, fc = 3.999843853973347, 0.7071752369554196, 1681.974450955533
    k = np.tan(np.pi * fc / RATE)
    vh = 10 ** (gain_db / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = _biquad_response([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                              (vh - vb * k / q + k * k) / a0],
                             [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], freqs)
    q, fc = 0.5003270373238773, 38.13547087602444
    k = np.tan(np.pi * fc / RATE)
    a0 = 1 + k / q + k * k
    highpass = _biquad_response([1, -2, 1],
                                [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0], freqs)
    return np.abs(shelf * highpass)


def loudness_lufs(signal):
    """Gated integrated loudness of float (n, channels), in LUFS."""
    block = int(0.4 * RATE)
    hop = block // 4
    n = max(len(signal), block)
    size = 1 << int(np.ceil(np.log2(n + RATE)))
    weight = _k_weighting(np.fft.rfftfreq(size, 1.0 / RATE))
    power = np.zeros(n)
    for channel in signal.T:
        weighted = np.fft.irfft(np.fft.rfft(channel, size) * weight, size)[:n]
        power += weighted ** 2
    cumulative = np.concatenate([[0.0], np.cumsum(power)])
    starts = np.arange(0, n - block + 1, hop)
    blocks = (cumulative[starts + block] - cumulative[starts]) / block
    loud = -0.691 + 10 * np.log10(np.maximum(blocks, 1e-20))
    gated = blocks[loud > -70.0]
    if gated.size == 0:
        return -70.0
    relative = -0.691 + 10 * np.log10(gated.mean()) - 10.0
    gated = blocks[(loud > -70.0) & (loud > relative)]
    return -0.691 + 10 * np.log10(gated.mean())


def peak_db(signal, oversample=4):
    """Highest absolute level of float (n, channels) between samples too, in dBFS."""
    n = len(signal)
    size = 1 << int(np.ceil(np.log2(n + 64)))
    peak = 0.0
    for channel in signal.T:
        spectrum = np.fft.rfft(channel, size)
        fine = np.fft.irfft(spectrum, size * oversample) * oversample
        peak = max(peak, float(np.max(np.abs(fine))))
    return 20 * np.log10(max(peak, 1e-12))


def level(signal, target_lufs):
    """Gain to target loudness, held back so the peak stays at the ceiling."""
    gain_db = min(target_lufs - loudness_lufs(signal), PEAK_CEILING_DB - peak_db(signal))
    return signal * 10 ** (gain_db / 20)


# ------------------------------------------------------------ shaping ----

def seconds(t):
    return int(round(t * RATE))


def time_axis(duration):
    return np.arange(seconds(duration)) / RATE


def stereo(mono):
    return np.stack([mono, mono], axis=1)


def spectral_filter(signal, low=None, high=None, slope=1.0):
    """Zero-phase band limit of a mono signal: a smooth roll-off outside [low, high] Hz."""
    n = len(signal)
    size = 1 << int(np.ceil(np.log2(n)))
    freqs = np.fft.rfftfreq(size, 1.0 / RATE)
    mask = np.ones_like(freqs)
    if high is not None:
        mask /= 1 + (freqs / high) ** (4 * slope)
    if low is not None:
        mask /= 1 + (low / np.maximum(freqs, 1e-3)) ** (4 * slope)
    return np.fft.irfft(np.fft.rfft(signal, size) * mask, size)[:n]


def convolve(signal, response):
    n = len(signal) + len(response) - 1
    size = 1 << int(np.ceil(np.log2(n)))
    return np.fft.irfft(np.fft.rfft(signal, size) * np.fft.rfft(response, size), size)[:n]


def reverb(signal, rng, decay, wet, brightness=5000.0):
    """A hall of `decay` seconds (RT60) on float (n, 2); returns a longer signal."""
    t = time_axis(decay * 1.2)
    envelope = np.exp(-6.91 * t / decay)
    out = []
    for channel in range(2):
        response = spectral_filter(rng.standard_normal(len(t)), high=brightness) * envelope
        response[: seconds(0.012)] = 0.0          # the first reflection arrives later
        response /= np.sqrt(np.sum(response ** 2))
        out.append(convolve(signal[:, channel], response))
    tail = np.stack(out, axis=1)
    dry = np.zeros_like(tail)
    dry[: len(signal)] = signal
    return dry * (1 - wet) + tail * wet


def trim(signal):
    """Drops silent lead-in and tail and fades the last 15 ms to zero."""
    threshold = 10 ** (SILENCE_DB / 20) * np.max(np.abs(signal))
    loud = np.nonzero(np.max(np.abs(signal), axis=1) > threshold)[0]
    signal = signal[loud[0]: loud[-1] + 1].copy()
    fade = min(seconds(0.015), len(signal))
    signal[-fade:] *= np.linspace(1.0, 0.0, fade)[:, None]
    return signal


def fade_in(signal, duration):
    count = min(seconds(duration), len(signal))
    signal[:count] *= (np.sin(np.linspace(0, np.pi / 2, count)) ** 2)[:, None]
    return signal


def fade_out(signal, duration):
    count = min(seconds(duration), len(signal))
    signal[-count:] *= (np.cos(np.linspace(0, np.pi / 2, count)) ** 2)[:, None]
    return signal


def compress(signal, threshold_db, ratio, window_seconds=0.015):
    """Evens out a loud transient: above threshold_db (below the peak), level grows 1/ratio as fast."""
    follower = smooth(np.max(np.abs(signal), axis=1), window_seconds)
    threshold = np.max(follower) * 10 ** (threshold_db / 20)
    over = np.maximum(follower / threshold, 1.0)
    return signal * (over ** (1.0 / ratio - 1.0))[:, None]


def pan(mono, position):
    """Equal-power placement, position -1 (left) .. 1 (right)."""
    angle = (position + 1) * np.pi / 4
    return np.stack([mono * np.cos(angle), mono * np.sin(angle)], axis=1)


def contour(points, duration):
    """Piecewise-linear curve through (time, value) points over `duration` s."""
    times, values = zip(*points)
    return np.interp(time_axis(duration), times, values)


def smooth(curve, window_seconds):
    width = max(1, seconds(window_seconds))
    kernel = np.hanning(width + 2)[1:-1]
    kernel /= kernel.sum()
    padded = np.concatenate([np.full(width, curve[0]), curve, np.full(width, curve[-1])])
    centred = convolve(padded, kernel)[width // 2:]
    return centred[width: width + len(curve)]


# --------------------------------------------------------------- voices ----

# Formant centres and widths (Hz) of the vowels a murmuring crowd makes.
VOWELS = {
    "a": ((800, 1200, 2500), (110, 130, 200)),
    "e": ((500, 1750, 2500), (80, 120, 200)),
    "i": ((320, 2300, 3000), (60, 140, 220)),
    "o": ((480, 820, 2500), (80, 100, 200)),
    "u": ((340, 900, 2400), (70, 110, 200)),
}


def sung_voice(f0, formants, widths, envelope, rng, breath=0.05):
    """A voiced sound by additive synthesis: harmonics of f0 shaped by formants.

    f0, envelope: per-sample arrays; formants, widths: (3, n) arrays in Hz.
    """
    phase = 2 * np.pi * np.cumsum(f0) / RATE + rng.random() * 2 * np.pi
    out = np.zeros_like(f0)
    top = int(5000 / max(float(np.min(f0)), 60.0))
    # Harmonic gains change slowly: work them out every 32 samples, then interpolate.
    everywhere = np.arange(len(f0))
    coarse = everywhere[::32]
    for k in range(1, top + 1):
        frequency = k * f0[coarse]
        gain = np.zeros(len(coarse))
        for centre, width, weight in zip(formants[:, coarse], widths[:, coarse],
                                         (1.0, 0.7, 0.25)):
            gain += weight * np.exp(-0.5 * ((frequency - centre) / width) ** 2)
        gain = (gain + 0.02) / k ** 0.6
        gain[frequency > 5000] = 0.0
        out += np.interp(everywhere, coarse, gain) * np.sin(k * phase)
    noise = spectral_filter(rng.standard_normal(len(f0)), low=300, high=3500)
    return (out + breath * noise * 3) * envelope


def speaker(duration, rng, f0_range, syllable, pause, breathiness):
    """One person talking in a crowd: syllables of random vowels with pauses."""
    n = seconds(duration)
    f0_base = rng.uniform(*f0_range)
    envelope = np.zeros(n)
    onsets = np.zeros(n)
    vowel_track = np.zeros((2, 3, n))
    t = rng.uniform(-0.3, 0.3)
    while t < duration:
        words = rng.integers(3, 9)
        for _ in range(words):
            length = rng.uniform(*syllable)
            start, stop = seconds(max(t, 0)), min(n, seconds(t + length))
            if stop > start:
                shape = np.sin(np.linspace(0, np.pi, stop - start)) ** 0.7
                envelope[start:stop] = np.maximum(envelope[start:stop],
                                                  shape * rng.uniform(0.6, 1.0))
                centres, widths = VOWELS["aeiou"[rng.integers(5)]]
                vowel_track[0, :, start:stop] = np.array(centres)[:, None]
                vowel_track[1, :, start:stop] = np.array(widths)[:, None]
                onsets[start: min(stop, start + seconds(0.03))] = rng.uniform(0.3, 1.0)
            t += length + rng.uniform(0.0, 0.05)
        t += rng.uniform(*pause)
    # Between syllables keep the last vowel so formants glide rather than jump.
    for row in vowel_track.reshape(6, n):
        filled = np.maximum.accumulate(np.where(row > 0, np.arange(n), 0))
        row[:] = row[filled]
        row[row == 0] = 500.0
    formants = np.array([smooth(row, 0.04) for row in vowel_track[0]])
    widths = np.array([smooth(row, 0.04) for row in vowel_track[1]])
    drift = smooth(np.cumsum(rng.standard_normal(n)) / np.sqrt(RATE) * 0.6, 0.2)
    f0 = f0_base * (1 + 0.12 * np.tanh(drift)) * (1 + 0.05 * envelope)
    voiced = sung_voice(f0, formants, widths, smooth(envelope, 0.015), rng, breathiness)
    consonants = spectral_filter(rng.standard_normal(n), low=2000, high=7000) * smooth(onsets, 0.005)
    return voiced + consonants * 0.3


def crowd(duration, rng, voices, f0_ranges, syllable, pause, breathiness, brightness):
    """Many speakers spread over the stereo field of a hall."""
    mix = np.zeros((seconds(duration), 2))
    for index in range(voices):
        voice = speaker(duration, rng, f0_ranges[index % len(f0_ranges)], syllable, pause,
                        breathiness)
        mix += pan(voice * rng.uniform(0.4, 1.0), rng.uniform(-0.8, 0.8))
    for channel in range(2):
        mix[:, channel] = spectral_filter(mix[:, channel], low=120, high=brightness)
    return mix


# -------------------------------------------------------------- effects ----

def make_gayagaya(rng):
    duration = 3.2
    hall = crowd(duration, rng, voices=28, f0_ranges=[(95, 140), (180, 260)],
                 syllable=(0.08, 0.2), pause=(0.1, 0.5), breathiness=0.05, brightness=4000)
    hall = reverb(hall, rng, decay=1.4, wet=0.35)[: seconds(duration)]
    return fade_out(fade_in(hall, 0.35), 0.9)


def make_zawazawa(rng):
    duration = 2.6
    murmur = crowd(duration, rng, voices=40, f0_ranges=[(85, 120), (150, 210)],
                   syllable=(0.1, 0.28), pause=(0.05, 0.25), breathiness=0.25, brightness=2500)
    # Unease grows and then settles back.
    swell = contour([(0, 0.35), (0.9, 1.0), (1.6, 0.9), (duration, 0.5)], duration)
    murmur *= swell[:, None]
    murmur = reverb(murmur, rng, decay=1.2, wet=0.35)[: seconds(duration)]
    return fade_out(fade_in(murmur, 0.25), 0.7)


def make_ooo(rng):
    duration = 1.9
    n = seconds(duration)
    mix = np.zeros((n, 2))
    for index in range(24):
        base = rng.uniform(100, 150) if index % 2 else rng.uniform(190, 270)
        delay = rng.uniform(0.0, 0.09)
        rise = contour([(0, 0.88), (0.12 + delay, 0.9), (0.45 + delay, 1.14),
                        (1.0, 1.06), (duration, 0.86)], duration)
        vibrato = 1 + 0.012 * np.sin(2 * np.pi * rng.uniform(4.5, 6.0) * time_axis(duration))
        f0 = base * rise * vibrato
        formants = np.stack([contour([(0, 460), (0.6, 400), (duration, 330)], duration),
                             contour([(0, 820), (duration, 760)], duration),
                             np.full(n, 2450.0)])
        widths = np.stack([np.full(n, 90.0), np.full(n, 110.0), np.full(n, 200.0)])
        envelope = contour([(0, 0), (delay, 0), (delay + 0.14, 1.0), (0.9, 0.95),
                            (duration, 0.0)], duration) ** 1.5
        voice = sung_voice(f0, formants, widths, envelope, rng, breath=0.04)
        mix += pan(voice * rng.uniform(0.5, 1.0), rng.uniform(-0.8, 0.8))
    for channel in range(2):
        mix[:, channel] = spectral_filter(mix[:, channel], low=90, high=3500)
    return reverb(mix, rng, decay=1.3, wet=0.3)


def make_baku(rng):
    duration = 2.4
    t = time_axis(duration)
    out = np.zeros((len(t), 2))
    for channel in range(2):
        shared = rng.standard_normal(len(t))
        own = rng.standard_normal(len(t))
        noise = 0.75 * shared + 0.66 * own
        crack = spectral_filter(noise, low=800) * np.exp(-t / 0.02)
        blast = spectral_filter(noise, high=2500) * np.exp(-t / 0.18)
        body = spectral_filter(noise, high=600) * np.exp(-t / 0.55)
        rumble = spectral_filter(noise, high=140) * np.exp(-t / 1.0) * 2.5
        out[:, channel] = 0.5 * crack + blast + 1.2 * body + rumble
    frequency = 30 + 45 * np.exp(-t / 0.12)
    thump = np.sin(2 * np.pi * np.cumsum(frequency) / RATE) * np.exp(-t / 0.35) * 2.0
    out += thump[:, None]
    # Falling debris: sparse crackles after the blast.
    debris = np.zeros(len(t))
    for _ in range(40):
        at = seconds(rng.uniform(0.15, 1.6))
        debris[at] = rng.uniform(-1, 1) * np.exp(-at / RATE / 0.6)
    debris = spectral_filter(convolve(debris, np.exp(-time_axis(0.01) / 0.002))[: len(t)],
                             low=1500, high=6000)
    out += stereo(debris) * 6.0
    attack = np.minimum(1.0, t / 0.004)
    out *= attack[:, None]
    out = np.tanh(out / np.max(np.abs(out)) * 3.5)
    return compress(reverb(out, rng, decay=1.0, wet=0.2, brightness=3000), threshold_db=-14, ratio=4)


def make_click(rng):
    t = time_axis(0.09)
    frequency = 700 + 500 * np.exp(-t / 0.01)
    tone = np.sin(2 * np.pi * np.cumsum(frequency) / RATE) * np.exp(-t / 0.014)
    snap = np.sin(2 * np.pi * 2600 * t) * np.exp(-t / 0.004) * 0.5
    tick = spectral_filter(rng.standard_normal(len(t)), low=3000) * np.exp(-t / 0.0015) * 0.4
    attack = np.minimum(1.0, t / 0.0008)
    return stereo((tone + snap + tick) * attack)


def make_text(rng):
    t = time_axis(0.04)
    tone = np.sin(2 * np.pi * 3100 * t) * np.exp(-t / 0.004)
    body = np.sin(2 * np.pi * 1400 * t) * np.exp(-t / 0.008) * 0.5
    tick = spectral_filter(rng.standard_normal(len(t)), low=2000, high=9000) * np.exp(-t / 0.003)
    attack = np.minimum(1.0, t / 0.0005)
    return stereo((tone + body + 0.5 * tick) * attack)


# ------------------------------------------------------------ MIDI music ----

# General MIDI programs (0-based) and channels.
PIANO, GLOCKENSPIEL, MARIMBA, XYLOPHONE = 0, 9, 12, 13
NYLON_GUITAR, ACOUSTIC_BASS, FINGER_BASS = 24, 32, 33
STRINGS, PIZZICATO, TIMPANI = 48, 45, 47
TRUMPET, TROMBONE, TUBA, BRASS = 56, 57, 58, 61
FLUTE, CLARINET = 73, 71
DRUMS = 9
KICK, RIM, SNARE, CLOSED_HAT, OPEN_HAT, CRASH, TAMBOURINE, SHAKER = (
    36, 37, 38, 42, 46, 49, 54, 70)

CHORD_TONES = {
    "C": ("C", "E", "G"), "Dm": ("D", "F", "A"), "Em": ("E", "G", "B"),
    "F": ("F", "A", "C"), "G": ("G", "B", "D"), "Am": ("A", "C", "E"),
    "Bb": ("Bb", "D", "F"), "Gm": ("G", "Bb", "D"),
}


def voicing(chord, octave):
    """Close triad from `octave`, each tone above the previous one."""
    notes, last = [], -1
    for tone in CHORD_TONES[chord]:
        number = pitch(f"{tone}{octave}")
        while number <= last:
            number += 12
        notes.append(number)
        last = number
    return notes


def chords_by_beat(bars):
    """Expands 'C', 'Dm G' per bar into (beat, beats, chord) spans."""
    spans = []
    for index, bar in enumerate(bars):
        names = bar.split()
        length = 4 / len(names)
        for part, name in enumerate(names):
            spans.append((index * 4 + part * length, length, name))
    return spans


TITLE_CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm G", "C",
                "F", "G", "Em", "Am", "F", "G", "C", "G"]
TITLE_MELODY = [
    "G4:1 C5:1 E5:1 G5:1 E5:2 C5:2", "A4:1 C5:1 E5:1 A5:1 G5:2 E5:2",
    "F5:1 E5:1 D5:1 C5:1 A4:2 C5:2", "D5:3 E5:1 D5:2 r:2",
    "G4:1 C5:1 E5:1 G5:1 C6:2 G5:2", "A5:1 G5:1 E5:1 C5:1 E5:2 A5:2",
    "F5:2 A5:2 G5:2 B4:2", "C5:4 r:2 G4:2",
    "A4:1 C5:1 F5:2 F5:1 E5:1 F5:2", "G5:1 F5:1 E5:1 D5:1 B4:2 G4:2",
    "E5:1 G5:1 B5:2 A5:1 G5:1 E5:2", "A5:2 E5:2 C5:2 A4:2",
    "A4:1 C5:1 F5:1 A5:1 C6:2 A5:2", "B5:1 A5:1 G5:1 F5:1 D5:2 B4:2",
    "C5:1 E5:1 G5:1 C6:1 E6:2 D6:2", "B5:2 G5:2 D5:2 F5:2",
]


def title_song():
    """Cheerful title theme: 16 bars at 126 BPM in C major."""
    song = Song(126)
    song.program(0, XYLOPHONE)
    song.program(1, FLUTE)
    song.program(2, PIANO)
    song.program(3, FINGER_BASS)
    song.program(4, STRINGS)
    song.program(5, PIZZICATO)
    for channel, volume in ((0, 100), (1, 78), (2, 80), (3, 110), (4, 60), (5, 70)):
        song.control(channel, 0, 7, volume)
    for bar, line in enumerate(TITLE_MELODY):
        song.phrase(0, bar * 4, line, 100, gate=0.7)
        song.phrase(1, bar * 4, line, 84, gate=0.95)
    for beat, beats, chord in chords_by_beat(TITLE_CHORDS):
        triad = voicing(chord, 4)
        for note in triad:
            song.note(4, beat, beats, note - 12, 70, gate=1.0)
        for step in range(int(beats)):
            for note in triad:
                song.note(2, beat + step + 0.5, 0.5, note, 72, gate=0.5)
        root = pitch(f"{CHORD_TONES[chord][0]}2")
        fifth = pitch(f"{CHORD_TONES[chord][2]}2")
        fifth += 12 if fifth < root else 0
        pattern = [root, fifth, root + 12, fifth] if beats == 4 else [root, fifth]
        for step, note in enumerate(pattern):
            song.note(3, beat + step, 1, note, 108, gate=0.6)
            song.note(5, beat + step + 0.5, 0.5, voicing(chord, 5)[step % 3], 60, gate=0.5)
    for bar in range(16):
        start = bar * 4
        for beat in range(4):
            song.note(DRUMS, start + beat, 0.5, KICK if beat % 2 == 0 else SNARE,
                      105 if beat % 2 == 0 else 92)
            song.note(DRUMS, start + beat, 0.5, CLOSED_HAT, 70)
            song.note(DRUMS, start + beat + 0.5, 0.5, CLOSED_HAT, 52)
            song.note(DRUMS, start + beat + 0.5, 0.5, TAMBOURINE, 48)
        if bar % 8 == 7:
            song.note(DRUMS, start + 3.5, 0.5, OPEN_HAT, 75)
            song.note(DRUMS, start + 3.0, 0.5, SNARE, 80)
    song.note(DRUMS, 32, 1, CRASH, 90)
    return song, 16


BGM_CHORDS = ["F", "Dm", "Bb", "C", "F", "Dm", "Gm C", "F",
              "Bb", "C", "Am", "Dm", "Bb", "C", "F", "Gm C"]
BGM_MELODY = [
    "C5:2 A4:1 C5:1 F5:2 E5:2", "D5:2 F5:1 A5:1 G5:2 F5:2",
    "D5:1 F5:1 Bb5:2 A5:2 G5:2", "E5:3 F5:1 G5:2 r:2",
    "C5:2 A4:1 C5:1 F5:2 A5:2", "A5:1 G5:1 F5:1 E5:1 D5:2 F5:2",
    "G5:2 Bb5:2 E5:2 G5:2", "F5:4 r:4",
    "F5:2 D5:1 F5:1 Bb5:2 A5:2", "G5:2 E5:1 G5:1 C6:2 Bb5:2",
    "A5:2 C6:1 A5:1 E5:2 C5:2", "D5:2 F5:1 A5:1 D6:2 C6:2",
    "Bb5:1 A5:1 G5:1 F5:1 D5:2 F5:2", "E5:1 F5:1 G5:1 A5:1 G5:2 E5:2",
    "F5:2 A5:2 C6:2 A5:2", "G5:2 F5:2 E5:2 C5:2",
]


def bgm_song():
    """Light loop for the stage list and results: 16 bars at 105 BPM in F major."""
    song = Song(105)
    song.program(0, MARIMBA)
    song.program(1, NYLON_GUITAR)
    song.program(2, ACOUSTIC_BASS)
    song.program(3, CLARINET)
    for channel, volume in ((0, 105), (1, 80), (2, 105), (3, 55)):
        song.control(channel, 0, 7, volume)
    for bar, line in enumerate(BGM_MELODY):
        song.phrase(0, bar * 4, line, 96, gate=0.8)
        if bar >= 8:
            song.phrase(3, bar * 4, line, 70, gate=0.9)
    for beat, beats, chord in chords_by_beat(BGM_CHORDS):
        low = voicing(chord, 3)
        arpeggio = [low[0], low[2], low[1] + 12, low[2]]
        for step in range(int(beats * 2)):
            song.note(1, beat + step * 0.5, 0.5, arpeggio[step % 4], 66 if step % 2 else 74,
                      gate=1.6)
        root = pitch(f"{CHORD_TONES[chord][0]}2")
        song.note(2, beat, beats / 2, root, 100, gate=0.85)
        song.note(2, beat + beats / 2, beats / 2, low[2] - 12, 90, gate=0.85)
    for bar in range(16):
        start = bar * 4
        for beat in range(4):
            if beat % 2 == 0:
                song.note(DRUMS, start + beat, 0.5, KICK, 70)
            else:
                song.note(DRUMS, start + beat, 0.5, RIM, 64)
            song.note(DRUMS, start + beat, 0.5, SHAKER, 58)
            song.note(DRUMS, start + beat + 0.5, 0.5, SHAKER, 44)
    return song, 16


def clear_song():
    """Bright fanfare for a cleared stage."""
    song = Song(140)
    song.program(0, TRUMPET)
    song.program(1, BRASS)
    song.program(2, GLOCKENSPIEL)
    song.program(3, TIMPANI)
    for i, note in enumerate(("G4", "C5", "E5")):
        song.note(0, i / 3, 1 / 3, note, 110, gate=0.8)
    song.note(0, 1, 0.75, "G5", 115, gate=0.85)
    song.note(0, 1.75, 0.25, "E5", 105, gate=0.8)
    song.note(0, 2, 2.5, "C6", 120, gate=0.95)
    for i, note in enumerate(("G3", "C4", "E4")):
        song.note(1, i / 3, 1 / 3, note, 95, gate=0.8)
    for note in ("C4", "E4", "G4", "C5"):
        song.note(1, 2, 2.5, note, 105, gate=0.95)
    for i, note in enumerate(("C6", "E6", "G6", "C7", "G6", "C7")):
        song.note(2, 2 + i * 0.25, 0.5, note, 90)
    song.note(3, 0, 0.5, "G2", 90)
    song.note(3, 2, 1.5, "C2", 120)
    song.note(DRUMS, 2, 1, CRASH, 110)
    return song


def gameover_song():
    """Slow, drooping trombone line for the game-over modal."""
    song = Song(100)
    song.program(0, TROMBONE)
    song.program(1, STRINGS)
    song.program(2, TUBA)
    song.program(3, TIMPANI)
    line = [("Bb3", 0, 0.9), ("A3", 1, 0.9), ("Ab3", 2, 0.9), ("G3", 3, 3.0)]
    for note, beat, beats in line:
        song.note(0, beat, beats, note, 105, gate=0.9)
        song.note(2, beat, beats, pitch(note) - 12, 80, gate=0.9)
    # Droop of the last note: trombone and tuba bend down together.
    for channel in (0, 2):
        for step in range(13):
            song.bend(channel, 4.0 + step * 0.12, -step * 1800 // 12)
        song.bend(channel, 6.2, 0)
    for note in ("G2", "Bb2", "D3"):
        song.note(1, 3, 3, note, 70, gate=1.0)
    song.note(3, 3, 1, "G2", 100)
    return song


def bad_song():
    """Short downward blat for a bad answer."""
    song = Song(120)
    song.program(0, TROMBONE)
    song.program(1, TUBA)
    song.program(2, PIANO)
    song.note(0, 0, 0.3, "E3", 110, gate=0.85)
    song.note(0, 0.35, 0.9, "Eb3", 115, gate=0.9)
    song.note(1, 0, 0.3, "E2", 100, gate=0.85)
    song.note(1, 0.35, 0.9, "Eb2", 105, gate=0.9)
    for note in ("C2", "Db2", "D2"):
        song.note(2, 0.35, 0.6, note, 90, gate=0.9)
    return song


def loop_from_render(rendered, song, bars):
    """Cuts an exact-bars loop and adds what rings past its end onto its start."""
    length = int(round(bars * 4 * song.samples_per_beat()))
    if len(rendered) < length:
        sys.exit("sound.py: music render is shorter than its loop")
    loop = rendered[:length].copy()
    tail = rendered[length:]
    while len(tail):
        take = min(len(tail), length)
        loop[:take] += tail[:take]
        tail = tail[take:]
    return loop


# ---------------------------------------------------------------- build ----

SOURCE_SUBDIR = os.path.join("tools", "assets", "sound")
OUT_SUBDIR = os.path.join("Resources", "sound")


def build_effect(make, seed):
    return lambda work, sources: level(trim(make(np.random.default_rng(seed))), EFFECT_LUFS)


def build_sting(name, make):
    def build(work, sources):
        midi = os.path.join(sources, f"{name}.mid")
        make().write(midi, tail_seconds=2.5)
        return level(trim(render(midi, work)), EFFECT_LUFS)
    return build


def build_music(name, make):
    def build(work, sources):
        song, bars = make()
        midi = os.path.join(sources, f"{name}.mid")
        song.write(midi, tail_seconds=4.0)
        return level(loop_from_render(render(midi, work), song, bars), MUSIC_LUFS)
    return build


SOUNDS = {
    "click.ogg": build_effect(make_click, 1),
    "text.ogg": build_effect(make_text, 2),
    "gayagaya.ogg": build_effect(make_gayagaya, 3),
    "bad.ogg": build_sting("bad", bad_song),
    "zawazawa.ogg": build_effect(make_zawazawa, 5),
    "ooo.ogg": build_effect(make_ooo, 6),
    "baku.ogg": build_effect(make_baku, 7),
    "gameover.ogg": build_sting("gameover", gameover_song),
    "clear.ogg": build_sting("clear", clear_song),
    "title.mp3": build_music("title", title_song),
    "bgm.mp3": build_music("bgm", bgm_song),
}


def encode(signal, out_path, work, seed):
    wav = os.path.join(work, os.path.basename(out_path) + ".wav")
    write_wav16(wav, signal, seed)
    temporary = out_path + ".tmp"
    if out_path.endswith(".ogg"):
        subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", str(OGG_SERIAL),
                        "-o", temporary, wav], check=True)
    else:
        subprocess.run(["lame", "--silent", "--noreplaygain", "-q", "2", "--cbr",
                        "-b", MP3_BITRATE, wav, temporary], check=True)
    decoded = os.path.join(work, os.path.basename(out_path) + ".decoded.wav")
    if out_path.endswith(".ogg"):
        subprocess.run(["oggdec", "-Q", "-o", decoded, temporary], check=True)
    else:
        subprocess.run(["lame", "--silent", "--decode", temporary, decoded], check=True)
    check = read_wav(decoded)
    if np.max(np.abs(check)) >= 32767 / 32768:
        sys.exit(f"sound.py: {out_path} clips after encoding")
    os.replace(temporary, out_path)
    return check


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repo", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--only", nargs="*", choices=sorted(SOUNDS), default=None)
    args = parser.parse_args()
    sources = os.path.join(args.repo, SOURCE_SUBDIR)
    out_dir = os.path.join(args.repo, OUT_SUBDIR)
    os.makedirs(sources, exist_ok=True)
    os.makedirs(out_dir, exist_ok=True)

    print(f"{'file':14} {'seconds':>8} {'LUFS':>7} {'peak dBFS':>10}")
    with tempfile.TemporaryDirectory() as work:
        for index, (name, build) in enumerate(SOUNDS.items()):
            if args.only and name not in args.only:
                continue
            signal = build(work, sources)
            decoded = encode(signal, os.path.join(out_dir, name), work, seed=100 + index)
            print(f"{name:14} {len(decoded) / RATE:8.3f} {loudness_lufs(decoded):7.1f} "
                  f"{20 * np.log10(np.max(np.abs(decoded))):10.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
