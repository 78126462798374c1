#pragma once

#include <QString>

namespace nuvra {

// Registra en QFontDatabase las fuentes que el programa lleva en sus recursos (Roboto
// normal, media y negrita, y los iconos Material). Se puede llamar varias veces: solo la
// primera carga. Devuelve si las cuatro quedaron registradas.
bool cargarFuentes();

// Familia del texto de la interfaz ("Roboto").
QString familiaTexto();

// Familia de la fuente de iconos ("Material Icons").
QString familiaIconos();

} // namespace nuvra
