#pragma once

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace nuvra {

class AppBarAccionPrincipal;
class CrmExpedienteController;
class ModeloFilasExpediente;

// "/crm-expediente": el expediente del cliente en siete pestañas.
class CrmExpedientePantalla : public QWidget {
    Q_OBJECT
public:
    explicit CrmExpedientePantalla(QWidget* parent = nullptr);
    ~CrmExpedientePantalla() override;

    QTabBar* pestanas() const { return pestanas_; }

private:
    // Pregunta el tipo de hoja y crea el servicio.
    QCoro::Task<> crearServicioRapido_();
    QWidget* paginaLista_(int pestana, const QString& nombre, const QString& vacio);
    void redibujarResumen_();
    void redibujarListas_();
    void redibujarAccion_();
    void redibujarCarga_();
    void programarRedibujo_();
    void alTocarFila_(int pestana, int fila, bool enMenu, QPoint global);

    CrmExpedienteController& c_;
    QTabBar* pestanas_ = nullptr;
    QStackedWidget* cuerpo_ = nullptr;
    QStackedWidget* paginas_ = nullptr;
    QWidget* resumen_ = nullptr;
    QVBoxLayout* columnaResumen_ = nullptr;
    QList<AppBarAccionPrincipal*> acciones_;
    // Por pestaña con lista: su modelo y el texto del vacío.
    QList<ModeloFilasExpediente*> modelos_;
    QList<QStackedWidget*> pilasListas_;
    bool redibujoPendiente_ = false;
};

} // namespace nuvra
