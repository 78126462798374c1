#pragma once

#include "core/ui/modelo_lista.h"
#include "marco/json/json.h"
#include "models/crm_models.h"
#include "models/usuario_admin.h"

#include <QColor>
#include <QPointer>
#include <QProperty>
#include <QStyledItemDelegate>
#include <QWidget>
#include <qcoro/qcorotask.h>
#include <vector>

class QComboBox;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace nuvra {

class AppTituloAppbar;
class CrmTareasController;

QColor colorFondoTarjetaTarea(const CrmTarea& tarea);
QColor colorBordeTarjetaTarea(const CrmTarea& tarea);

// Lo que dice la tarjeta de una tarea: el título, sus chips ("Cita", "Hoja") y los renglones.
struct TextosTarjetaTarea {
    QString titulo;
    bool chipCita = false;
    bool chipHoja = false;
    QStringList subtitulo;
};
TextosTarjetaTarea textosTarjetaTarea(const CrmTarea& tarea);

// Lo que dice la tarjeta de una serie.
struct TextosTarjetaSerie {
    QString titulo;
    QStringList subtitulo;
};
TextosTarjetaSerie textosTarjetaSerie(const Json& serie, const QList<UsuarioAdmin>& empleados);

// Un renglón de la lista: una tarea, el encabezado de las series o una serie.
struct FilaListaTareas {
    enum class Tipo { tarea, encabezado, serie };
    Tipo tipo = Tipo::tarea;
    CrmTarea tarea;
    Json serie;
    int posicion = 0;
};

class ModeloListaTareas : public ModeloLista<FilaListaTareas> {
public:
    using ModeloLista::ModeloLista;
    static constexpr int RolLlave = Qt::UserRole + 1;
    // Los textos de la tarjeta de una serie, que nombran a su empleado (un TextosTarjetaSerie).
    static constexpr int RolTextosSerie = Qt::UserRole + 2;
    QList<UsuarioAdmin> empleados;

protected:
    QVariant dato(const FilaListaTareas& fila, int rol) const override;
};

class DelegadoListaTareas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // El botón "Liquidar" de la tarjeta de una tarea pendiente.
    static QRect rectLiquidar(const QRect& fila);
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
};

// "/crm-tareas": las pestañas de tareas, el filtro del equipo y la lista de tarjetas.
class CrmTareasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit CrmTareasPantalla(QWidget* parent = nullptr);
    ~CrmTareasPantalla() override;

    QTabBar* pestanas() const { return pestanas_; }
    QListView* lista() const { return lista_; }
    ModeloListaTareas* modelo() const { return modelo_; }
    // Lo que hace un toque en el renglón (en el botón "Liquidar" si `enLiquidar`).
    void tocarFila(int fila, bool enLiquidar = false);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construirPestanas_();
    void redibujar_();
    void redibujarFiltro_();
    QCoro::Task<> liquidarTarea_(CrmTarea t);

    CrmTareasController& c_;
    AppTituloAppbar* barra_ = nullptr;
    QWidget* nuevaTarea_ = nullptr;
    QVBoxLayout* raiz_ = nullptr;
    QTabBar* pestanas_ = nullptr;
    int cuantasPestanas_ = 0;
    QWidget* sinPermiso_ = nullptr;
    QWidget* cuerpo_ = nullptr;
    QWidget* filtro_ = nullptr;
    QComboBox* empleado_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloListaTareas* modelo_ = nullptr;
    QLabel* textoError_ = nullptr;
    QLabel* textoVacio_ = nullptr;
    std::vector<QPropertyNotifier> vigias_;
};

} // namespace nuvra
