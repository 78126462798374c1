#pragma once

#include "models/cinta_cxc.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QPushButton;
class QStackedLayout;

namespace nuvra {

struct ConsultaHistorialCinta;
class IndicadorCircular;

// Los movimientos de la vista, uno por renglón; con más por cargar, un renglón final para
// "Cargar más".
class ModeloMovimientosCinta : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol {
        rolSubtitulo = Qt::UserRole + 1,
        rolMonto,
        rolColorMonto,
        rolMarcaFactura,
        rolColorMarca,
        rolEsPie,
    };

    using QAbstractListModel::QAbstractListModel;

    void poner(QList<MovimientoCintaHistorial> movimientos, bool conPie);
    const QList<MovimientoCintaHistorial>& movimientos() const { return movimientos_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;

    // Los textos de un renglón.
    static QString titulo(const MovimientoCintaHistorial& m);
    static QString subtitulo(const MovimientoCintaHistorial& m);
    static QString monto(const MovimientoCintaHistorial& m);
    static QString marcaFactura(const MovimientoCintaHistorial& m);

private:
    QList<MovimientoCintaHistorial> movimientos_;
    bool conPie_ = false;
};

// Dibuja un movimiento como renglón denso: título, subtítulo de dos líneas y, a la derecha,
// el monto con su marca de factura.
class DelegadoMovimientoCinta : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
};

// Los movimientos de las cintas de los clientes, los más nuevos primero, por páginas de 100:
// solo consulta. Filtra por el cliente y la búsqueda del historial y por clase de movimiento.
class HistorialCintaVista : public QWidget {
    Q_OBJECT
public:
    using FuentePagina =
        std::function<QCoro::Task<PaginaHistorialCinta>(std::optional<qint64> idCliente, ConsultaHistorialCinta)>;
    using AbrirCinta = std::function<QCoro::Task<>(QVariantMap argumentos)>;

    // Sin fuente, la del cliente de clientes registrado; sin `abrir`, la ruta de la cinta en
    // el navegador. Carga la primera página al momento.
    HistorialCintaVista(std::optional<qint64> idCliente, QString textoBusqueda, QWidget* parent = nullptr,
                        FuentePagina fuente = {}, AbrirCinta abrir = {});
    ~HistorialCintaVista() override;

    // El historial la vuelve a armar con sus filtros: otro cliente o otro texto (recortado)
    // recarga desde la primera página; lo mismo conserva los renglones.
    void actualizarEntradas(std::optional<qint64> idCliente, const QString& textoBusqueda);

    // Estado, para la pantalla y las pruebas.
    const QList<MovimientoCintaHistorial>& movimientos() const { return movimientos_; }
    const std::optional<QString>& tipo() const { return tipo_; }
    bool cargando() const { return cargando_; }
    bool hayMas() const { return hayMas_; }
    const std::optional<QString>& mensajeError() const { return mensajeError_; }
    ModeloMovimientosCinta& modelo() { return modelo_; }

    QCoro::Task<> cargar(bool mas = false);
    void cambiarTipo(const std::optional<QString>& tipo);

private:
    QCoro::Task<> abrirCinta_(MovimientoCintaHistorial movimiento);
    void redibujar_();

    std::optional<qint64> idCliente_;
    QString textoBusqueda_;
    FuentePagina fuente_;
    AbrirCinta abrir_;

    QList<MovimientoCintaHistorial> movimientos_;
    std::optional<QString> tipo_;
    bool cargando_ = false;
    bool hayMas_ = false;
    std::optional<QString> mensajeError_;
    quint64 secuencia_ = 0;

    ModeloMovimientosCinta modelo_;
    QList<QPushButton*> chips_;
    QStackedLayout* area_ = nullptr;
    QLabel* textoError_ = nullptr;
    QLabel* textoVacio_ = nullptr;
    QListView* lista_ = nullptr;
    QPointer<QWidget> pie_;
};

} // namespace nuvra
