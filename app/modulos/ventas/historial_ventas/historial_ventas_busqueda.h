#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

struct VentaDocumentoResumen;

// El orden del historial: los documentos sin subir primero; luego, por folio, el id mayor
// (y a igual id el folio mayor, código a código) o, por fecha, la fecha de orden más
// reciente (y a igual fecha el id mayor). Devuelve una copia ordenada.
QList<VentaDocumentoResumen> ordenarHistorial(const QList<VentaDocumentoResumen>& renglones, bool ordenarPorFolio);

// La fecha con la que se ordena un renglón: el último cambio, si no la del documento, si no
// el 1 de enero de 1970 (UTC).
QDateTime fechaOrdenHistorial(const VentaDocumentoResumen& renglon);

// El texto sin espacios alrededor y sin "$", "," ni blancos.
QString normalizarMontoBusqueda(const QString& texto);

// Si el renglón responde a la búsqueda: en folio, folio CFDI, cliente, descripción, id,
// montos (con dos decimales y en su forma corta), tipo, estado y forma de pago. Un monto
// escrito como "$1,500" se compara también solo con cifras y punto.
bool coincideTextoBusquedaHistorial(const VentaDocumentoResumen& renglon, const QString& texto);

// Los filtros de una carga, tomados al empezarla: la consulta al servidor y el filtro de los
// documentos del equipo usan los mismos.
struct FiltroLocalHistorial {
    QString tipo{};
    QString estado{};
    bool creditoPendiente = false;
    bool facturado = false;
    std::optional<qint64> idCliente{};
    QString texto{};
    bool porFolio = false;
};

// Un documento del equipo se queda si el tipo y el estado son los pedidos (exactos), es del
// cliente pedido, cumple facturado y crédito pendiente, y responde a la búsqueda.
bool pasaFiltroLocalHistorial(const VentaDocumentoResumen& renglon, const FiltroLocalHistorial& filtro);

// Los locales delante, en su orden, y detrás los del servidor que ninguno representa (mismo
// id positivo o mismo folio).
QList<VentaDocumentoResumen> mezclarLocalesHistorial(const QList<VentaDocumentoResumen>& locales,
                                                     const QList<VentaDocumentoResumen>& servidor);

} // namespace nuvra
