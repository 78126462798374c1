#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;

namespace nuvra {

class AppTextfieldRedondeado;
class BotonIcono;
class CobranzaListaController;
class IndicadorCircular;
class ModeloDeudoresCobranza;

// "/cobranza": la lista de deudores. De arriba abajo: la barra de título con sus acciones,
// la búsqueda, el conteo, los deudores (o su aviso vacío) y la barra del total a recuperar.
class CobranzaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit CobranzaPantalla(QWidget* parent = nullptr);
    ~CobranzaPantalla() override;

    CobranzaListaController& controlador() const { return c_; }
    ModeloDeudoresCobranza& modelo() const { return *modelo_; }
    QListView* lista() const { return lista_; }

private:
    QWidget* construirBarraTotal_();
    void redibujar_();

    CobranzaListaController& c_;
    AppTextfieldRedondeado* busqueda_ = nullptr;
    BotonIcono* relacionPdf_ = nullptr;
    IndicadorCircular* generandoPdf_ = nullptr;
    BotonIcono* ranking_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QLabel* conteo_ = nullptr;
    QListView* lista_ = nullptr;
    QLabel* vacio_ = nullptr;
    ModeloDeudoresCobranza* modelo_ = nullptr;
    QWidget* barraTotal_ = nullptr;
    QLabel* total_ = nullptr;
};

} // namespace nuvra
