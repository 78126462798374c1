#pragma once

#include "core/ui/modelo_lista.h"
#include "marco/json/json.h"

#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class FlotaController;
class ListaAltoContenido;

// Una unidad de la flotilla o una unidad libre, lista para su tarjeta.
struct TarjetaHojaFlota {
    std::optional<qint64> idUnidad;
    QString titulo;
    QString subtitulo;
    QString icono;
    // El resumen del recorrido del día (flotilla) para sus globos; sin él no hay globos.
    std::optional<Json> recorrido;
};

class ModeloHojaFlota : public ModeloLista<TarjetaHojaFlota> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const TarjetaHojaFlota& t, int rol) const override;
};

// La tarjeta de la flotilla (con su flecha y, si la unidad se movió, los globos del recorrido;
// tocarla abre la hoja de la unidad) o de una unidad libre (con su botón "Usar"). Cada tarjeta
// mide lo que piden sus textos y sus globos al ancho de la lista, al menos `kAlto`. Pinta las
// filas de un `ModeloHojaFlota`.
class DelegadoHojaFlota : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoHojaFlota(bool conBotonUsar, QObject* parent = nullptr);

    static constexpr int kAlto = 92;
    static QRect rectUsar(const QRect& fila);
    // Dónde van los textos (y debajo los globos) en la tarjeta de una fila.
    QRect zonaTextos(const QRect& fila) const;

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override;

    bool ocupado = false;
    std::function<void(int fila)> alElegir;

private:
    bool conBotonUsar_;
};

// La pestaña "Hoja del día": la flotilla del supervisor, las unidades libres para tomar o la
// hoja de una unidad con su apertura y sus fallos. Se rehace con cada cambio de lo que lee.
class FlotaHojaTab : public QWidget {
    Q_OBJECT
public:
    explicit FlotaHojaTab(FlotaController& c, QWidget* parent = nullptr);

    enum class Vista { flotilla, libres, hoja };
    static Vista vistaPara(const Json& respuesta, bool supervisor, bool conUnidad, bool flotillaVacia);
    // "05/03/2024"; "-" vacío; un texto corto igual; si no empieza con fecha, sus 10 primeros.
    static QString fmtFechaHoja(const QString& texto);
    static QList<TarjetaHojaFlota> tarjetasFlotilla(const QList<Json>& filas);
    static QList<TarjetaHojaFlota> tarjetasLibres(const QList<Json>& unidades);

    Vista vista() const { return vista_; }
    QCoro::Task<> pickFechaHoja();

private:
    void construir_();
    QWidget* selectorFecha_(QWidget* padre);
    void vistaFlotilla_(QWidget* w, const Json& r);
    void vistaLibres_(QWidget* w, const Json& r, bool supervisor);
    void vistaHoja_(QWidget* w, const Json& r, bool supervisor);

    FlotaController& c_;
    QWidget* contenido_ = nullptr;
    Vista vista_ = Vista::libres;
};

} // namespace nuvra
