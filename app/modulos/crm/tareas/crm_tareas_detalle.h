#pragma once

#include "core/ui/modelo_lista.h"
#include "models/crm_models.h"

#include <QDate>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class AppButtonPrimary;
class CrmTareasController;

// Abre el detalle de una tarea y termina al cerrarse, tras recargar la lista de tareas.
QCoro::Task<> mostrarDetalleTareaCrm(CrmTarea tarea);
// "Liquidar tarea": verdadero solo si el usuario confirma.
QCoro::Task<bool> confirmarLiquidarTarea(CrmTarea tarea, QWidget* contexto = nullptr);

QString mensajeConfirmarLiquidarTarea(const QString& titulo);
// "2025-03-05 14:30:00.000".
QString momentoNotaTarea(const QDateTime& momento);

class ModeloNotasTarea : public ModeloLista<CrmTareaNota> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const CrmTareaNota& nota, int rol) const override;
};

// La tarjeta de una nota: su texto y, abajo, quién y cuándo.
class DelegadoNotaTarea : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const override;
    static QString pie(const CrmTareaNota& nota);
};

// Una lista que mide su alto por la suma de sus renglones: va dentro de la página que se desplaza.
class ListaNotasTarea : public QListView {
public:
    explicit ListaNotasTarea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void ajustar();

protected:
    void resizeEvent(QResizeEvent* evento) override;
};

// El cuerpo del detalle: lee la tarea, la muestra y hace sus acciones por el controlador.
class DetalleTareaCuerpo : public QWidget {
    Q_OBJECT
public:
    // Sin `leer`, muestra la tarea tal como llega (la galería de capturas).
    DetalleTareaCuerpo(qint64 idTarea, CrmTarea tarea, QWidget* parent = nullptr, bool leer = true);
    ~DetalleTareaCuerpo() override;

    CrmTarea tareaActual() const { return cargada_.value_or(inicial_); }
    bool ocupado() const { return ocupado_; }
    bool cargando() const { return cargando_; }
    QString textoError() const { return error_; }

    QCoro::Task<> cargar();
    QCoro::Task<> enviarNota();
    QCoro::Task<> liquidar();
    QCoro::Task<> posponer(QString destino);
    QCoro::Task<> reprogramarFechaHora();
    QCoro::Task<> vincularHoja();
    QCoro::Task<> abrirHoja();
    void abrirMaps();

    // La hora del recordatorio de la tarea para el selector; 8:00 si no se lee, y dentro del día.
    static QTime horaDesdeTarea_(const CrmTarea& tarea);

    // Cierra la página del detalle.
    std::function<void()> cerrar;
    // Lo que sale del detalle; las pruebas ponen respuestas fijas.
    std::function<QCoro::Task<bool>(QString titulo, QString mensaje, QString confirmar)> confirmar;
    // La hoja elegida: 0 es "Sin vincular"; nada si se cierra sin elegir.
    std::function<QCoro::Task<std::optional<qint64>>(QList<CrmServicio> hojas)> elegirHoja;
    std::function<QCoro::Task<>(qint64 idServicio)> abrirRutaHoja;
    std::function<bool(QString url)> abrirUrl;

private:
    void redibujar_();
    void llenarDatos_();
    // Marca ocupado, manda y cierra el detalle; si falla lo dice y sigue abierto.
    QCoro::Task<> enviarYCerrar_(std::function<QCoro::Task<>()> envio);
    QCoro::Task<> enviarNota_(QString texto);
    CrmTareasController& ctrl_();

    qint64 id_;
    CrmTarea inicial_;
    std::optional<CrmTarea> cargada_;
    bool cargando_ = true;
    QString error_;
    bool enviandoNota_ = false;
    bool ocupado_ = false;

    QWidget* cargandoVista_ = nullptr;
    QWidget* contenido_ = nullptr;
    QVBoxLayout* datos_ = nullptr;
    QWidget* datosWidget_ = nullptr;
    ModeloNotasTarea* modeloNotas_ = nullptr;
    ListaNotasTarea* notas_ = nullptr;
    QLabel* sinNotas_ = nullptr;
    QPlainTextEdit* nota_ = nullptr;
    AppButtonPrimary* guardarNota_ = nullptr;
    QWidget* barra_ = nullptr;
    QList<QPushButton*> acciones_;
};

} // namespace nuvra
