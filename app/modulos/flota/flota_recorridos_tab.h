#pragma once

#include "core/ui/modelo_lista.h"
#include "marco/json/json.h"

#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace nuvra {

class FlotaController;
class IndicadorCircular;
class ListaAltoContenido;

class ModeloDiasRecorridos : public ModeloLista<Json> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const Json& dia, int rol) const override;
};

// La tarjeta de un día: título, chofer, cifras y a la derecha los botones del PDF y del mapa.
class DelegadoDiasRecorridos : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoDiasRecorridos(QObject* parent = nullptr);

    static constexpr int kAlto = 96;
    static constexpr int kAltoAngosto = 116;
    // En una vista angosta los textos pasan a dos renglones y la tarjeta crece.
    bool angosto = false;
    static QRect rectPdf(const QRect& fila);
    static QRect rectMapa(const QRect& fila);

    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& op, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& op,
                     const QModelIndex& i) override;
    bool helpEvent(QHelpEvent* e, QAbstractItemView* vista, const QStyleOptionViewItem& op,
                   const QModelIndex& i) override;

    bool pdfHabilitado = true;
    std::function<void(int fila)> alPdf;
    std::function<void(int fila)> alMapa;
};

// La pestaña "Recorridos": unidad, rango de fechas, el reporte del rango con sus totales y una
// tarjeta por día que abre el trayecto del día en un mapa.
class FlotaRecorridosTab : public QWidget {
    Q_OBJECT
public:
    explicit FlotaRecorridosTab(FlotaController& c, QWidget* parent = nullptr);

    // El calendario de un extremo del rango: `desde` para el primer día, si no el último.
    QCoro::Task<> pickFecha(bool desde);
    // El trayecto de un día en el diálogo del mapa.
    QCoro::Task<> abrirMapaDia(QString dia, Json entrada);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construir_();
    void llenarUnidades_(const QList<Json>& unidades);

    FlotaController& c_;
    QComboBox* unidad_ = nullptr;
    QList<qint64> idsCombo_;
    QList<Json> unidadesCombo_;
    QPushButton* desde_ = nullptr;
    QPushButton* hasta_ = nullptr;
    QPushButton* verReporte_ = nullptr;
    IndicadorCircular* generando_ = nullptr;
    QWidget* ultimo_ = nullptr;
    QLabel* etiquetaUltimo_ = nullptr;
    QFrame* totales_ = nullptr;
    QLabel* tituloTotales_ = nullptr;
    QLabel* cifrasTotales_[4] = {};
    QLabel* sinBitacoras_ = nullptr;
    ListaAltoContenido* lista_ = nullptr;
    ModeloDiasRecorridos* modelo_ = nullptr;
    DelegadoDiasRecorridos* delegado_ = nullptr;
};

} // namespace nuvra
