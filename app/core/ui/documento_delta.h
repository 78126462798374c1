#pragma once

#include "marco/json/json_fwd.h"

class QTextDocument;

namespace nuvra {

// El documento del editor de descripciones (la lista de operaciones) y su dibujo en un
// QTextDocument. El documento manda: cada línea y cada trozo de texto llevan en su
// formato los atributos originales, así lo que QTextDocument no sabe representar (casillas,
// fuentes, tamaños, dirección…) vuelve intacto al leerlo de vuelta.
namespace documento_delta {

void cargar(const Json& delta, QTextDocument& documento);
Json leer(const QTextDocument& documento);

// Cambios sobre el documento; las posiciones cuentan un carácter por letra, imagen y salto.
Json formatearTexto(const Json& delta, int inicio, int largo, const std::string& clave, const Json& valor);
Json formatearLineas(const Json& delta, int inicio, int largo, const std::string& clave, const Json& valor);
// Verdadero cuando todo el texto del rango tiene ese atributo.
bool rangoTiene(const Json& delta, int inicio, int largo, const std::string& clave);
Json atributosLinea(const Json& delta, int posicion);
// Los atributos del carácter en esa posición (los de una letra, no los de su línea).
Json atributosTexto(const Json& delta, int posicion);
Json quitarFormato(const Json& delta, int inicio, int largo);

} // namespace documento_delta

} // namespace nuvra
