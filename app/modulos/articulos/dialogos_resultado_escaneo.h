#pragma once

#include "models/articulo_lista_item.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class DialogoTarjeta;

// Los diálogos con que termina un escaneo: el código sin artículo (con la oferta de darlo
// de alta) y la elección entre varios artículos. Sin ventana donde abrirse contestan al
// momento: falso y nada.
class DialogosResultadoEscaneo {
public:
    DialogosResultadoEscaneo() = delete;

    // Verdadero solo con "Dar de alta" (que se ofrece si `puedeDarDeAlta`).
    static QCoro::Task<bool> confirmarAlta(QString codigo, bool puedeDarDeAlta = true,
                                           QWidget* context = nullptr);
    // El artículo tocado; nada con la lista vacía, "Cancelar" o al cerrar.
    static QCoro::Task<std::optional<ArticuloListaItem>> elegir(QList<ArticuloListaItem> articulos,
                                                                QWidget* context = nullptr);

    static DialogoTarjeta* crearDialogoAlta(QWidget* ventana, const QString& codigo, bool puedeDarDeAlta);
    // Cada renglón cierra con su índice (int).
    static DialogoTarjeta* crearDialogoElegir(QWidget* ventana, const QList<ArticuloListaItem>& articulos);
    // "SKU …", "CB …" y "Stock …" unidos con " · ".
    static QString detalleRenglon(const ArticuloListaItem& articulo);
};

} // namespace nuvra
