/*
 * Declares the widget side of an agenda: a CrmAgendaItem becomes display texts, a list model
 * serves the items to views, and a delegate paints each row as a card. The main widget keeps one
 * view and one model pointer apiece for the day, the pending items and the history, and works
 * against a controller it holds by reference. Property notifiers stored in the widget tie its
 * subscriptions to its own lifetime.
 */
#pragma once

#include "core/ui/modelo_lista.h"
#include "models/crm_models.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QProperty>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace nuvra {

class AppTituloAppbar;
class CalendarioAgenda;
class CrmAgendaController;

// Lo que muestra la tarjeta de una cita.
struct TextosTileCita {
    QString etiquetaEstado;
    QColor colorEstado;
    QString icono;
    QString titulo;
    QStringList subtitulo;
};
TextosTileCita textosTileCita(const CrmAgendaItem& cita);

// Las entradas del menú de una cita: valor y texto, en su orden.
QList<std::pair<QString, QString>> entradasMenuTileCita(const CrmAgendaItem& cita, bool accionesEstado);

class ModeloCitasAgenda : public ModeloLista<CrmAgendaItem> {
public:
    using ModeloLista::ModeloLista;
    // Qt keeps the roles below Qt::UserRole (256) for itself, so this one, 257, cannot clash with
    // DisplayRole and the like.
    static constexpr int RolLlave = Qt::UserRole + 1;

protected:
    QVariant dato(const CrmAgendaItem& cita, int rol) const override;
};

// Pinta la tarjeta `_TileCita`: insignia de estado, título, tres renglones y el botón de menú.
class DelegadoTileCita : public QStyledItemDelegate {
public:
    // The highlighted id comes from a callback, not a stored value, so it can change without
    // building a new delegate; nullopt stands for no id.
    DelegadoTileCita(std::function<std::optional<qint64>()> resaltada, QObject* parent = nullptr);
    // Static and dependent on the row rectangle alone, so code without a delegate instance can
    // work out the same button area.
    static QRect rectMenu(const QRect& fila);
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;

private:
    std::function<std::optional<qint64>()> resaltada_;
};

// La pantalla de la agenda: calendario, pendientes e historial.
class CrmAgendaPantalla : public QWidget {
public:
    explicit CrmAgendaPantalla(QWidget* parent = nullptr);
    ~CrmAgendaPantalla() override;

    QTabBar* pestanas() const { return pestanas_; }
    CalendarioAgenda* calendario() const { return calendario_; }
    QListView* listaDia() const { return listaDia_; }
    QListView* listaPendientes() const { return listaPendientes_; }
    QListView* listaHistorial() const { return listaHistorial_; }
    // Abre el menú de una cita de la lista (como el botón de su tarjeta).
    void abrirMenuDe(QListView* lista, int fila);
    bool ignorandoToques() const { return ignorarToques_; }

protected:
    // Returning true here stops the event from reaching the watched object; false lets it through.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* construirCalendario_();
    QWidget* construirPendientes_();
    QWidget* construirHistorial_();
    QListView* lista_(const QString& nombre, ModeloCitasAgenda* modelo);
    void redibujarFiltro_();
    void redibujarCalendario_();
    void reconstruirCalendario_();
    void redibujarPendientes_();
    void redibujarHistorial_();
    void ignorarToques_400ms_();
    void ejecutar_(const QString& accion, const CrmAgendaItem& cita);

    // A reference cannot be rebound, so the controller must outlive this widget.
    CrmAgendaController& c_;
    AppTituloAppbar* barra_ = nullptr;
    QTabBar* pestanas_ = nullptr;
    QStackedWidget* vistas_ = nullptr;
    QWidget* bandaFiltro_ = nullptr;
    QComboBox* filtroUsuario_ = nullptr;
    QVBoxLayout* columnaCalendario_ = nullptr;
    CalendarioAgenda* calendario_ = nullptr;
    QString claveCalendario_;
    QLabel* tituloDia_ = nullptr;
    QStackedWidget* cuerpoDia_ = nullptr;
    QListView* listaDia_ = nullptr;
    ModeloCitasAgenda* modeloDia_ = nullptr;
    QList<QPushButton*> chips_;
    QStackedWidget* cuerpoPendientes_ = nullptr;
    QListView* listaPendientes_ = nullptr;
    ModeloCitasAgenda* modeloPendientes_ = nullptr;
    QStackedWidget* cuerpoHistorial_ = nullptr;
    QListView* listaHistorial_ = nullptr;
    ModeloCitasAgenda* modeloHistorial_ = nullptr;
    bool ignorarToques_ = false;
    // Destroying a QPropertyNotifier ends its subscription. Members die in reverse order of
    // declaration, so being last makes these callbacks stop before the other fields go; keep it
    // last.
    std::vector<QPropertyNotifier> vigias_;
};

} // namespace nuvra
