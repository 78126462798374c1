#pragma once

#include "core/ui/modelo_lista.h"
#include "marco/json/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QMenu;

namespace nuvra {

class FlotaController;
class ListaAltoContenido;

// Una opción del desplegable de chofer; -1 es "Dejar libre".
struct OpcionChoferFlota {
    qint64 valor = 0;
    QString etiqueta;
};

// Lo que muestra la tarjeta de una unidad en la pestaña de asignaciones.
struct TarjetaAsignacionFlota {
    qint64 idUnidad = 0;
    QString nombre;
    QString subtitulo;
    bool liberada = false;
    QList<OpcionChoferFlota> opciones;
    // El valor elegido cuando alguna opción es la del chofer asignado.
    std::optional<qint64> elegido;
    // "Libre" o "Chofer" cuando ninguna opción coincide.
    QString sugerencia;

    QString textoDesplegable() const;
};

inline constexpr qint64 kValorDejarLibre = -1;

// Una tarjeta por unidad, en el orden de la lista de unidades.
QList<TarjetaAsignacionFlota> tarjetasAsignacionesFlota(const QList<Json>& unidades,
                                                        const QList<Json>& asignaciones,
                                                        const QSet<qint64>& liberadas,
                                                        const QList<Json>& usuarios);

class ModeloAsignacionesFlota : public ModeloLista<TarjetaAsignacionFlota> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const TarjetaAsignacionFlota& t, int rol) const override;
};

// La tarjeta de una unidad: nombre, chofer y a la derecha el desplegable de chofer.
class DelegadoAsignacionesFlota : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoAsignacionesFlota(QObject* parent = nullptr);

    static constexpr int kAlto = 86;
    static constexpr int kAltoAngosto = 112;
    // En una vista angosta los textos pasan a dos renglones y la tarjeta crece.
    bool angosto = false;
    // La caja del desplegable dentro del renglón.
    static QRect rectDesplegable(const QRect& fila);

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override;

    // La fila y la caja (en coordenadas de la vista) del desplegable que se tocó.
    std::function<void(int fila, QRect caja)> alAbrir;
};

// La pestaña "Asignaciones": la fecha, la explicación y una tarjeta por unidad con el chofer
// que le toca. Elegir un chofer lo asigna; "Dejar libre" pide confirmar. La lista cambia solo
// cuando llegan las asignaciones recargadas.
class FlotaAsignacionesTab : public QWidget {
    Q_OBJECT
public:
    explicit FlotaAsignacionesTab(FlotaController& c, QWidget* parent = nullptr);

    // Abre el desplegable de la fila (también con Enter sobre la tarjeta).
    void abrirDesplegable(int fila, const QRect& caja);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construir_();
    QCoro::Task<> confirmarLiberar_(qint64 idUnidad, QString nombre);

    FlotaController& c_;
    QLabel* fecha_ = nullptr;
    ListaAltoContenido* lista_ = nullptr;
    ModeloAsignacionesFlota* modelo_ = nullptr;
    DelegadoAsignacionesFlota* delegado_ = nullptr;
};

} // namespace nuvra
