#pragma once

#include "core/ui/dialogo_tarjeta.h"
#include "models/pedido_proveedor.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QCheckBox;
class QPushButton;

namespace nuvra {

// "Agregar faltantes": los artículos bajo su mínimo por proveedor, todos elegidos al abrir;
// se quitan los que no se compran y "Agregar n" cierra con los elegidos.
class HojaFaltantesPedido : public DialogoTarjeta {
    Q_OBJECT
public:
    using Grupo = std::pair<QString, QList<ArticuloSugeridoPedido>>;

    HojaFaltantesPedido(QWidget* ventana, QList<ArticuloSugeridoPedido> sugerencias);

    // Los elegidos en el orden dado; sin valor si se descarta la hoja.
    static QCoro::Task<std::optional<QList<ArticuloSugeridoPedido>>>
    mostrar(QList<ArticuloSugeridoPedido> sugerencias, QWidget* contexto = nullptr);

    // Por encabezado de proveedor, en el orden de su primera aparición.
    static QList<Grupo> agrupar(const QList<ArticuloSugeridoPedido>& sugerencias);
    static QString encabezado(const ArticuloSugeridoPedido& s);
    static QString subtitulo(const ArticuloSugeridoPedido& s);

    QList<ArticuloSugeridoPedido> elegidas() const;

private:
    void refrescar_();

    QList<ArticuloSugeridoPedido> sugerencias_;
    QSet<qint64> elegidos_;
    QList<std::pair<qint64, QCheckBox*>> casillas_;
    QPushButton* todos_ = nullptr;
    QPushButton* agregar_ = nullptr;
};

} // namespace nuvra
