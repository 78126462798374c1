#pragma once

namespace nuvra {

// El alto de la franja de estado que encabeza cada página. Su renglón queda apartado aunque no
// se vea; la pantalla de arranque del lanzador, que se ve antes que la aplicación, lo aparta igual.
inline constexpr int kAltoFranjaEstado = 24;

} // namespace nuvra
