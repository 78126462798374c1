#pragma once

#include "models/venta_documento.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QListView;
class QPushButton;
class QStackedLayout;
class QStandardItemModel;
class QToolButton;

namespace nuvra {

// Elige una venta o cotización existente (para ligarla, por ejemplo, a una hoja de trabajo):
// los documentos del cliente primero y, si tiene pocos, los demás del negocio.
class SelectorDocumentoVenta {
public:
    SelectorDocumentoVenta() = delete;

    // Menos de 1: sin cliente. Nada si se cierra, si no se pudo cargar o si no hay qué mostrar.
    static QCoro::Task<std::optional<VentaDocumentoResumen>> mostrar(qint64 idCliente);

    // Los renglones a ofrecer, o nada si una consulta falló (con su aviso).
    static QCoro::Task<std::optional<QList<VentaDocumentoResumen>>> cargarDocumentos(qint64 idCliente);
    // Los del cliente y, con menos de 30, detrás los demás cuyo id no está ya.
    static QList<VentaDocumentoResumen> completarConTodos(const QList<VentaDocumentoResumen>& delCliente,
                                                          const QList<VentaDocumentoResumen>& todos);
    // Filtro por tipo ("" todos) y búsqueda; sin búsqueda y con cliente, los suyos primero;
    // cada grupo por id, el mayor primero.
    static QList<VentaDocumentoResumen> aplicarFiltros(const QList<VentaDocumentoResumen>& renglones,
                                                       const QString& tipo, const QString& texto, qint64 idCliente);

    static constexpr int kMinimoSinCompletar = 30;
};

// El cuerpo del selector: búsqueda, chips de tipo y la lista.
class SelectorDocumentoVentaCuerpo : public QWidget {
    Q_OBJECT
public:
    SelectorDocumentoVentaCuerpo(QList<VentaDocumentoResumen> renglones, qint64 idCliente,
                                 std::function<void(const VentaDocumentoResumen&)> alElegir, QWidget* parent = nullptr);

    const QList<VentaDocumentoResumen>& filtrados() const { return filtrados_; }
    void ponerTipo(const QString& tipo);

private:
    void aplicarFiltros_();

    QList<VentaDocumentoResumen> renglones_;
    qint64 idCliente_;
    std::function<void(const VentaDocumentoResumen&)> alElegir_;
    QString tipo_;
    QList<VentaDocumentoResumen> filtrados_;
    QLineEdit* busquedaCtrl_ = nullptr;
    QToolButton* limpiar_ = nullptr;
    QList<QPushButton*> chips_;
    QStandardItemModel* modelo_ = nullptr;
    QListView* lista_ = nullptr;
    QStackedLayout* area_ = nullptr;
};

} // namespace nuvra
