#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/json/json.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiReinversionService;

// La lista de compra con fondos de reinversión: los renglones CRECER de la lista abierta,
// que se confirman de uno en uno, y los artículos bajo su mínimo (REPONER).
class ListaReinversionCompraController : public Controlador {
    Q_OBJECT
public:
    ListaReinversionCompraController();

    void onInit() override;
    void onReady() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<QString> error;
    QProperty<std::optional<Json>> lista;
    QProperty<QList<Json>> detalles;
    QProperty<QList<Json>> reponer;
    // El renglón que se está confirmando.
    QProperty<std::optional<qint64>> confirmando;

    QCoro::Task<> cargar();
    QCoro::Task<> confirmarDetalle(Json fila);

    // "idListaDet" en entero; sin valor cuando falta o no es 1 o más.
    static std::optional<qint64> idDetalle(const Json& fila);
    static QString titulo(const Json& fila);
    static QString subtitulo(const Json& fila);
    QString encabezado() const;

private:
    ApiReinversionService& api_;
    // Las claves de las confirmaciones cuyo envío quedó sin respuesta: confirmar otra vez el
    // mismo renglón lleva la misma y el servidor no lo ingresa dos veces.
    ClavesEnDuda claves_;
};

} // namespace nuvra
