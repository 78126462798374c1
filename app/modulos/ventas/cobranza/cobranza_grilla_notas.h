#pragma once

#include "core/ui/modelo_lista.h"
#include "models/cinta_cxc.h"
#include "models/venta_documento.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace nuvra {

class CobranzaController;
class IndicadorCircular;

// Un renglón de la lista de notas: los títulos, los subgrupos de la cinta, el separador, las
// notas o el aviso de que no hay.
struct ElementoGrillaNotas {
    enum class Tipo { encabezado, grupo, divisor, nota, aviso };
    Tipo tipo = Tipo::aviso;
    QString texto;
    CintaCxcGrupo grupo;
    VentaDocumentoResumen nota;
};

// Los botones al final de un renglón, en su orden.
enum class AccionGrillaNotas { editarArticulos, movimientos, abrirCinta, detalleGrupo, verPdf, detalleAbonos };

struct BotonGrillaNotas {
    AccionGrillaNotas accion;
    QString icono;
    QString tooltip;
};

// Los subgrupos con su título, un separador y las notas con el suyo; sin subgrupos, solo las
// notas (o "Sin notas activas").
QList<ElementoGrillaNotas> elementosGrillaNotas(const QList<CintaCxcGrupo>& grupos,
                                                const QList<VentaDocumentoResumen>& notas);

// El subtítulo de la tarjeta de una nota: fecha, total, saldo, descripción y, al unir, si no
// se puede.
QString subtituloNotaCobranza(const VentaDocumentoResumen& nota, bool modoUnir);

class ModeloGrillaNotas : public ModeloLista<ElementoGrillaNotas> {
public:
    using ModeloLista<ElementoGrillaNotas>::ModeloLista;
    enum Rol { RolSubtitulo = Qt::UserRole + 1 };

protected:
    QVariant dato(const ElementoGrillaNotas& e, int rol) const override;
};

// Pinta los renglones con el estado de la caja (selección, marcas para unir).
class DelegadoGrillaNotas : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DelegadoGrillaNotas(CobranzaController& c, QObject* parent = nullptr);

    static QList<BotonGrillaNotas> botones(const ElementoGrillaNotas& e);
    static QList<QRect> rectsBotones(const QRect& renglon, const ElementoGrillaNotas& e);
    static QRect rectCasilla(const QRect& renglon);

    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                   const QModelIndex& indice) override;

private:
    CobranzaController& c_;
};

// El panel de notas: "Notas" con "Unir" y "Liquidar todo", la pista del modo de unir y la
// lista de subgrupos y notas. Una presión larga sobre una nota entra al modo de unir y la marca.
class CobranzaGrillaNotas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMsPresionLarga = 500;

    explicit CobranzaGrillaNotas(CobranzaController& c, QWidget* parent = nullptr);

    QListView* lista() const { return lista_; }
    const ModeloGrillaNotas& modelo() const { return *modelo_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void redibujarCabeza_();
    void tocar_(int fila, const QPoint& punto);
    void presionLarga_();
    void accion_(AccionGrillaNotas accion, const ElementoGrillaNotas& e);

    CobranzaController& c_;
    QPushButton* unir_ = nullptr;
    QPushButton* liquidarTodo_ = nullptr;
    IndicadorCircular* liquidando_ = nullptr;
    QLabel* pistaUnir_ = nullptr;
    QStackedWidget* caja_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloGrillaNotas* modelo_ = nullptr;
    QTimer presion_;
    int filaPresion_ = -1;
    bool presionUsada_ = false;
};

} // namespace nuvra
