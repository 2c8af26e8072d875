/*
 * Holds every interface text as a Spanish–English pair of pointers to string literals, grouped by
 * where it appears: header, knob labels, value words, curve types, stereo modes, hints and the
 * framework's own texts. Every entry is a constexpr aggregate, so the tables sit in static storage
 * and cost nothing to build. A caller picks one half through Words::text(). A text with non-ASCII
 * characters carries the u8 prefix, which makes its bytes UTF-8.
 */
#pragma once

#include <juce_core/juce_core.h>

// Every text of the window in Spanish and English, in one place. Texts are chosen with the
// interface language when they are built or painted.
struct Words
{
    // Points at a string literal with static storage; a Words does not own its text, so whatever
    // it points at must outlive every use.
    const char* es;
    // Every pair shown here gives both halves, even where they read the same, as in the title and
    // the presets button.
    const char* en;

    // The text in the interface language.
    juce::String text() const;
    // Both halves packed as a hint (see makeHint).
    juce::String hint() const;
};

namespace Vocabulary
{
// Header, footer and output panel.
inline constexpr Words title { "TORVEL", "TORVEL" };
inline constexpr Words subtitle { "EXCITADOR Y SATURADOR MULTIBANDA", "MULTIBAND EXCITER AND SATURATOR" };
inline constexpr Words qualityCaption { "CALIDAD", "QUALITY" };
inline constexpr Words phaseCaption { "FASE", "PHASE" };
// Index 0 is minimum phase and 1 linear phase, as phaseHint describes them; the accented MÍN is
// why the Spanish half carries u8.
inline constexpr Words phaseChoices[2] = { { u8"MÍN", "MIN" }, { "LIN", "LIN" } };
// Holds the same pair as outputKnob but is a separate constant, so the panel heading and the knob
// label can change one without the other.
inline constexpr Words outputHeading { "SALIDA", "OUTPUT" };
inline constexpr Words presetsButton { "PRESETS", "PRESETS" };

// Knob labels.
inline constexpr Words inputKnob { "ENTRADA", "INPUT" };
inline constexpr Words mixKnob { "MEZCLA", "MIX" };
inline constexpr Words outputKnob { "SALIDA", "OUTPUT" };
inline constexpr Words hardnessKnob { "DUREZA", "HARDNESS" };
inline constexpr Words ceilingKnob { "TECHO", "CEILING" };
inline constexpr Words liftKnob { "LEVANTAR", "LIFT" };
// The arrow joins the two ends of the blend, the ADD and MELT value words below; it is outside
// ASCII, so both halves need u8.
inline constexpr Words blendKnob { u8"AÑADIR ↔ FUNDIR", u8"ADD ↔ MELT" };
inline constexpr Words heatKnob { "CALOR", "HEAT" };
inline constexpr Words evenOddKnob { "PAR / IMPAR", "EVEN / ODD" };
inline constexpr Words levelKnob { "NIVEL", "LEVEL" };
// The same word in both languages, kept as a pair so it is handled like any other label.
inline constexpr Words subKnob { "SUB", "SUB" };

// Value words.
inline constexpr Words soft { "SUAVE", "SOFT" };
// Value words are also matched against typed text by ValueText::read, in both halves; if two words
// on one knob read the same, the one added first wins.
inline constexpr Words off { "APAGADO", "OFF" };
// ValueText::read decodes both halves with String::fromUTF8, which is the encoding the u8 prefix
// gives the Ñ.
inline constexpr Words add { u8"AÑADIR", "ADD" };
inline constexpr Words melt { "FUNDIR", "MELT" };
inline constexpr Words odd { "IMPAR", "ODD" };

// Index 0 is the low band, 1 the mid and 2 the high.
inline constexpr Words bandNames[3] = { { "GRAVE", "LOW" }, { "MEDIO", "MID" }, { "AGUDO", "HIGH" } };
// Names what passes between two bands pulled apart, the gap spectrumHint describes.
inline constexpr Words unprocessed { "SIN PROCESAR", "UNPROCESSED" };

// Pairs a curve's short name with a one-line description, both as Words, so a single language
// choice covers both.
struct CurveType
{
    Words name;
    Words description;
};

// The bound of 10 is checked only one way: an eleventh initializer fails to compile, while a
// missing one would leave the last entry's pointers null. An entry is found only by its position.
inline constexpr CurveType curveTypes[10] = {
    { { "COLADA", "CAST" },
      { u8"la curva de siempre: redonda; PAR/IMPAR añade pares",
        "the classic curve: round; EVEN/ODD adds even harmonics" } },
    { { u8"ESTAÑO", "TIN" }, { u8"suave, sobre todo 2.º armónico", "soft, mostly 2nd harmonic" } },
    { { "CUARZO", "QUARTZ" },
      { "limpia hasta el codo y brillante: impares altos", "clean up to the knee, then bright: high odd harmonics" } },
    { { u8"NÚCLEO", "CORE" },
      { u8"transformador: codo largo, armónicos medios", "transformer: long knee, mid-order harmonics" } },
    { { "BRASA", "EMBER" }, { u8"triodo: asimétrica, pares cálidos", "triode: asymmetric, warm even harmonics" } },
    { { "LLAMA", "FLAME" }, { u8"pentodo: codo más firme, más impares", "pentode: firmer knee, more odd harmonics" } },
    { { "DOBLEZ", "FOLD" },
      { u8"pliega la onda: metálica, muchos armónicos", "folds the wave: metallic, many harmonics" } },
    { { "CHISPA", "SPARK" }, { "diodo: un lado recorta antes", "diode: one side clips earlier" } },
    { { u8"ALEACIÓN", "ALLOY" },
      { u8"polinomio: solo del 2.º al 4.º armónico", "polynomial: only 2nd to 4th harmonics" } },
    { { "ACERO", "STEEL" }, { "recorte duro", "hard clip" } },
};

// Plain const char* rather than Words, since the four mode names read the same in both languages.
inline constexpr const char* stereoModeNames[4] = { "L/R", "M+S", "MID", "SIDE" };
// Entry i describes the mode named by stereoModeNames[i], so a new mode has to go into both arrays
// at the same index.
inline constexpr Words stereoModeDescriptions[4] = {
    { "izquierda y derecha, como siempre", "left and right, as usual" },
    { u8"mid y side, cada uno con su saturación", "mid and side, each saturated on its own" },
    { "solo el centro; los lados pasan limpios", "only the center; the sides pass clean" },
    { "solo los lados; el centro pasa limpio", "only the sides; the center passes clean" },
};
// Text shared by both languages; its two trailing spaces are part of the literal.
inline constexpr const char* stereoModePrefix = "M/S  ";

// Hints.
inline constexpr Words inputHint { "Ganancia antes de las bandas: empuja todo contra la curva.",
                                   "Gain before the bands: pushes everything into the curve." };
// Hint texts describe the processing in words only; nothing in this file ties them to it, so a
// change in behaviour needs its hint edited by hand, in both halves.
inline constexpr Words mixHint {
    "Seco / procesado. El seco pasa por los mismos cortes: en paralelo no hay filtro peine.",
    "Dry / processed. The dry signal goes through the same crossovers: no comb filtering in parallel."
};
inline constexpr Words outputHint { "Ganancia de salida.", "Output gain." };
// Adjacent literals join into one string at compile time; each Spanish piece carries u8, so the
// joined text is UTF-8 throughout.
inline constexpr Words hardnessHint {
    u8"Forma de la curva de todas las bandas: 0 = tanh suave (armónicos que caen rápido); 100 % = clip duro "
    u8"(reparto ancho y parejo).",
    "Curve shape for every band: 0 = soft tanh (harmonics fall fast); 100 % = hard clip (wide, even spread)."
};
inline constexpr Words ceilingHint {
    "Techo del recorte final (con CLIP encendido). Recorta lo procesado, no el seco.",
    "Ceiling of the final clipper (with CLIP on). Clips the processed signal, not the dry one."
};
// Both halves need u8 because the minus in −6 dBFS is a non-ASCII sign, not a hyphen.
inline constexpr Words liftHint {
    u8"Sube lo flojo más que lo fuerte, en cada banda: desde −6 dBFS hacia abajo, hasta estos dB. No sube el "
    u8"ruido de fondo.",
    u8"Lifts the quiet parts more than the loud ones, per band: from −6 dBFS down, up to these dB. Leaves the "
    u8"noise floor alone."
};
inline constexpr Words clipHint { "Recorte suave al final, con su TECHO: solo roza la cresta.",
                                  "Soft clipper at the end, with its CEILING: it only grazes the peaks." };
// The minus in processed − dry is the same non-ASCII sign, so the English half is u8 as well.
inline constexpr Words deltaHint { u8"Escuchar solo lo que añade o quita Torvel (procesado − seco).",
                                   u8"Listen only to what Torvel adds or removes (processed − dry)." };
inline constexpr Words bypassHint {
    "Bypass: sale la entrada tal cual (con la misma latencia), con un fundido de 10 ms.",
    "Bypass: the input comes out untouched (same latency), with a 10 ms fade."
};
inline constexpr Words matchHint {
    u8"Iguala la sonoridad de la salida con la de la entrada, para comparar sin que engañe el volumen.",
    "Matches the output loudness to the input, so louder does not fool you."
};
// Neither half has accents or special signs, so neither needs u8, unlike phaseHint below.
inline constexpr Words qualityHint {
    "CALIDAD: sobremuestreo de la curva. x1 sin latencia; x2 y x4 con filtros de fase lineal (menos aliasing, algo "
    "de latencia).",
    "QUALITY: oversampling of the curve. x1 has no latency; x2 and x4 use linear-phase filters (less aliasing, some "
    "latency)."
};
// Only the Spanish half has accented letters (MÍN, mínima, añadida), so only it carries u8; each
// half is split into adjacent literals that join into one string.
inline constexpr Words phaseHint {
    u8"FASE del reparto en bandas. MÍN (fase mínima): sin latencia añadida; en reposo la fase gira un poco en los "
    u8"cortes y las crestas se mueven. LIN (fase lineal): en reposo sale la entrada tal cual, solo retrasada; para "
    u8"masterizar y para buses en paralelo. Añade unos 65 ms de latencia y algo de CPU, y antes de un golpe seco "
    u8"suena un breve pre-eco donde las bandas se tratan distinto.",
    "PHASE of the band split. MIN (minimum phase): no added latency; at rest the phase turns a little at the "
    "crossovers and peaks move. LIN (linear phase): at rest the input comes out untouched, only delayed; for "
    "mastering and parallel buses. Adds about 65 ms of latency and some CPU, and rings briefly before sharp attacks "
    "where the bands are treated differently."
};
// Like aHint, bHint and the undo pair, a short text for a small control, with no closing full
// stop.
inline constexpr Words languageHint { "Idioma de la interfaz", "Interface language" };
inline constexpr Words hintsHint { "Enciende o apaga estas ayudas.", "Turn these hints on or off." };
inline constexpr Words presetsHint { u8"Presets: Init, los de fábrica, los tuyos, guardar y abrir la carpeta.",
                                     "Presets: Init, factory, yours, save and open the folder." };
inline constexpr Words aHint { "Ajuste A (para comparar con B)", "Setting A (to compare with B)" };
inline constexpr Words bHint { u8"Ajuste B: empieza como A", "Setting B: starts as A" };
// The key names are plain text inside the hint; nothing here links them to any key binding.
inline constexpr Words undoHint { "Deshacer (Ctrl + Z)", "Undo (Ctrl + Z)" };
inline constexpr Words redoHint { "Rehacer (Ctrl + Y)", "Redo (Ctrl + Y)" };
inline constexpr Words titleHint { "Acerca de Torvel: versión, autor y temas de color.",
                                   "About Torvel: version, maker and colour themes." };
// Both halves list the same three gestures: drag, Shift-drag to separate joined bands, and
// double-click to type a frequency.
inline constexpr Words spectrumHint {
    u8"Espectro de la salida. Arrastra los bordes de las bandas; con Shift, separa dos bandas pegadas: lo que queda "
    u8"entre ellas sale sin procesar. Doble clic en un borde para escribir la frecuencia.",
    "Output spectrum. Drag the band edges; with Shift, pull two joined bands apart: what lies between them passes "
    "unprocessed. Double-click an edge to type the frequency."
};
inline constexpr Words blendHint {
    u8"AÑADIR: la banda queda intacta y se le suman los armónicos (excitador). FUNDIR: la banda entera pasa por la "
    u8"curva (saturador).",
    "ADD: the band stays intact and the harmonics are added (exciter). MELT: the whole band goes through the curve "
    "(saturator)."
};
// bandActivity likewise returns 0 for any heat of 0 dB or less, so a band at this setting shows no
// bar.
inline constexpr Words heatHint { u8"Cuánto empuja la banda contra la curva. 0 = apagado.",
                                  "How hard the band is pushed into the curve. 0 = off." };
// Both halves give the same scale: 0 for odd harmonics only, even ones coming in as the value
// rises.
inline constexpr Words evenOddHint {
    u8"Asimetría de la curva: 0 = solo armónicos impares; al subir aparecen los pares.",
    "Curve asymmetry: 0 = odd harmonics only; turning it up brings in the even ones."
};
inline constexpr Words levelHint { "Nivel de la banda procesada.", "Level of the processed band." };
// Writes percent with a space before the sign, "100 %", as the hardness hint does.
inline constexpr Words subHint { "Octava inferior sintetizada (en mono). 100 % = a la altura de la banda grave.",
                                 "Synthesized octave below (mono). 100 % = as loud as the low band." };
inline constexpr Words soloHint { u8"Escuchar solo esta banda (también con DELTA).",
                                  "Listen to this band only (also with DELTA)." };
inline constexpr Words typeHint { u8"Tipo de saturación de esta banda.", "Saturation type for this band." };
// Lists the modes in the order of stereoModeNames: L/R, M+S, MID and SIDE.
inline constexpr Words modeHint { u8"Dónde satura esta banda: L/R, mid y side por separado, solo mid o solo side.",
                                  "Where this band saturates: L/R, mid and side separately, mid only or side only." };
// The middle dots and the arrow-free separators are non-ASCII, so both halves carry u8.
inline constexpr Words gestureLine {
    u8"Arrastrar · Shift + arrastrar = fino · rueda = un paso · doble clic = escribir el valor",
    u8"Drag · Shift + drag = fine · wheel = one step · double-click = type the value"
};
// The framework's own texts that the window, its dialogs and the Standalone show, by the exact
// English text the framework asks to have translated.
inline constexpr Words frameworkTexts[] = {
    // The file chooser.
    { "archivo:", "file:" },
    { "Elegir", "Choose" },
    { "Guardar", "Save" },
    { "Abrir", "Open" },
    { "Cancelar", "Cancel" },
    { "Nueva carpeta", "New Folder" },
    { "Subir a la carpeta de arriba", "Go up to parent directory" },
    { "Disco duro", "Hard Drive" },
    { "Unidad de CD/DVD", "CD/DVD drive" },
    { "Documentos", "Documents" },
    { u8"Música", "Music" },
    { u8"Imágenes", "Pictures" },
    { "Escritorio", "Desktop" },
    { "Carpeta personal", "Home folder" },
    { "El archivo ya existe", "File already exists" },
    { "Ya hay un archivo llamado: FLNM", "There's already a file called: FLNM" },
    { u8"¿Quieres reemplazarlo?", "Are you sure you want to overwrite it?" },
    { "Reemplazar", "Overwrite" },
    { "Escribe el nombre de la carpeta", "Please enter the name for the folder" },
    { "Crear carpeta", "Create Folder" },
    { "No se pudo crear la carpeta.", "Couldn't create the folder!" },
    // Alert windows, the menu of text fields, the colour picker.
    { "Aceptar", "OK" },
    { u8"Sí", "Yes" },
    { "Cortar", "Cut" },
    { "Copiar", "Copy" },
    { "Pegar", "Paste" },
    { "Eliminar", "Delete" },
    { "Seleccionar todo", "Select All" },
    { "Deshacer", "Undo" },
    { "Rehacer", "Redo" },
    { "rojo", "red" },
    { "verde", "green" },
    { "azul", "blue" },
    { "alfa", "alpha" },
    // The Standalone: its options, its notice and its audio and MIDI settings.
    { "Opciones", "Options" },
    { u8"Ajustes de audio y MIDI…", "Audio/MIDI Settings..." },
    { "Ajustes de audio y MIDI", "Audio/MIDI Settings" },
    { u8"Guardar el estado actual…", "Save current state..." },
    { "Guardar el estado actual", "Save current state" },
    { u8"Cargar un estado guardado…", "Load a saved state..." },
    { "Cargar un estado guardado", "Load a saved state" },
    { "Volver al estado inicial", "Reset to default state" },
    { "Error al guardar", "Error whilst saving" },
    { "No se pudo escribir en el archivo.", "Couldn't write to the specified file!" },
    { "Error al cargar", "Error whilst loading" },
    { "No se pudo leer el archivo.", "Couldn't read from the specified file!" },
    { u8"La entrada de audio está silenciada para evitar realimentación",
      "Audio input is muted to avoid feedback loop" },
    { u8"Ajustes…", "Settings..." },
    { u8"Realimentación:", "Feedback Loop:" },
    { "Silenciar la entrada de audio", "Mute audio input" },
    { "ninguno", "none" },
    { "No se pudo abrir el dispositivo de audio.", "Error when trying to open audio device!" },
    { "(no hay canales de salida)", "(no audio output channels found)" },
    { "Canales de salida activos:", "Active output channels:" },
    { "(no hay canales de entrada)", "(no audio input channels found)" },
    { "Canales de entrada activos:", "Active input channels:" },
    { "Panel de control", "Control Panel" },
    { "Abre el panel de control propio del dispositivo", "Opens the device's own control panel" },
    { "Reiniciar el dispositivo", "Reset Device" },
    { u8"Reinicia la interfaz de audio: a veces hace falta tras cambiar sus ajustes en su propio panel de control",
      "Resets the audio interface - sometimes needed after changing a device's properties in its custom control "
      "panel" },
    { "Salida:", "Output:" },
    { "Dispositivo:", "Device:" },
    { "Probar", "Test" },
    { "Reproduce un tono de prueba", "Plays a test tone" },
    { "Entrada:", "Input:" },
    { "Frecuencia de muestreo:", "Sample rate:" },
    { u8"Tamaño del búfer:", "Audio buffer size:" },
    { "Tipo de dispositivo:", "Audio device type:" },
    { "No hay entradas MIDI", "No MIDI inputs available" },
    { "Entradas MIDI activas:", "Active MIDI inputs:" },
    { "MIDI por Bluetooth", "Bluetooth MIDI" },
    { "Buscar dispositivos MIDI por Bluetooth", "Scan for bluetooth MIDI devices" },
    { "Salida MIDI:", "MIDI Output:" },
};
} // namespace Vocabulary
