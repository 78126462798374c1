#pragma once

#include "marco/json/json.h"
#include "marco/resultado.h"

#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

class QListView;

namespace nuvra {

// El título de todos los avisos de la flota.
inline const QString& tituloAvisoFlota() {
    static const QString t = QStringLiteral("Flota");
    return t;
}

// Lectura tolerante de los registros de la flota: el texto de la clave (falta o nulo da
// `porOmision`), verdadero solo con el booleano true, y de una lista solo sus objetos.
QString textoClaveFlota(const Json& registro, const char* clave, const QString& porOmision = {});
bool verdaderoClaveFlota(const Json& registro, const char* clave);
QList<Json> mapasClaveFlota(const Json& registro, const char* clave);

class MiniaturasRemotas;

// Las miniaturas de fotos de unidades de una lista; las que no cargan van a la bitácora de la
// flota.
std::unique_ptr<MiniaturasRemotas> miniaturasFlota(const QString& lista);
// Una lista de tarjetas pintadas por su delegado: sin marco, desplazamiento por pixeles, el
// alto de cada fila rehecho al cambiar de ancho.
void prepararListaTarjetasFlota(QListView* lista);

// El texto de un fallo para el final de un aviso ("No se pudo…: " + esto).
QString textoFalloFlota(std::exception_ptr error);

// El aviso de la flota de un fallo: `prefijo` y su texto.
void avisarFalloFlota(const std::exception_ptr& fallo, const QString& prefijo);
// El de una escritura: guardada en la cola para después, cuenta como hecha y su aviso va solo
// (con `trasCola` detrás), sin un "No se pudo…" que invite a repetirla; si no, como
// avisarFalloFlota.
void avisarFalloEscrituraFlota(const OperacionGuardadaOffline* guardada, const std::exception_ptr& fallo,
                               const QString& prefijo, const QString& trasCola = {});
template <class T>
void avisarFalloEscrituraFlota(const Resultado<T>& escrita, const QString& prefijo,
                               const QString& trasCola = {}) {
    avisarFalloEscrituraFlota(escrita.guardado(), escrita.fallo(), prefijo, trasCola);
}

} // namespace nuvra
