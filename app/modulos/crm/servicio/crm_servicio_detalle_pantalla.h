#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class AppTextfieldRedondeado;
class BotonIcono;
class CrmServicioDetalleController;
class DelegadoEvidenciasHoja;
class DelegadoMaterialesHoja;
class DescripcionArticuloEditor;
class ListaAltoContenido;
class ModeloEvidenciasHoja;
class ModeloMaterialesHoja;

// La etiqueta con que la ruta registra el controlador de una hoja abierta encima de otra: cada
// detalle abierto tiene el suyo.
QString etiquetaControladorDetalleEnCurso();
void ponerEtiquetaControladorDetalleEnCurso(const QString& etiqueta);

// "/crm-servicio-detalle": la hoja de trabajo en una página de tarjetas. Solo dibuja lo que
// tiene el controlador y le pasa cada acción.
class CrmServicioDetallePantalla : public QWidget {
    Q_OBJECT
public:
    explicit CrmServicioDetallePantalla(QWidget* parent = nullptr);
    explicit CrmServicioDetallePantalla(CrmServicioDetalleController& controlador, QWidget* parent = nullptr);
    ~CrmServicioDetallePantalla() override;

    CrmServicioDetalleController& controlador() const { return c_; }
    // El lugar de la tarjeta "Tareas vinculadas", justo después de la ficha: quien la arme la
    // pone aquí.
    QVBoxLayout* ranuraTareasVinculadas() const { return ranuraTareas_; }
    // La identidad de la ficha y del editor del informe a la vista (las pruebas la leen).
    QString identidadFicha() const { return identidadFicha_; }
    QString identidadInforme() const { return identidadInforme_; }
    // El texto del aviso de estado, vacío si no hay.
    QString textoAvisoEstado() const;
    // "Hoja no encontrada" y los demás textos sin hoja.
    QString textoSinHoja() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir_();
    void programarRedibujo_();
    void redibujar_();
    void redibujarDatos_();
    void redibujarFicha_();
    void redibujarInforme_();
    void redibujarEvidencias_();
    void redibujarMateriales_();
    void redibujarFirmas_();
    void redibujarFinalizar_();
    QFrame* tarjeta_(const QString& titulo, const QString& nombre, QVBoxLayout*& contenido,
                     QLabel** etiquetaTitulo = nullptr);

    CrmServicioDetalleController& c_;
    bool redibujoPendiente_ = false;
    QStackedWidget* pila_ = nullptr;
    QLabel* sinHoja_ = nullptr;
    BotonIcono* camara_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QFrame* aviso_ = nullptr;
    QLabel* avisoIcono_ = nullptr;
    QLabel* avisoTexto_ = nullptr;
    QPushButton* avisoAccion_ = nullptr;
    QVBoxLayout* datos_ = nullptr;
    QWidget* datosContenido_ = nullptr;
    QFrame* tarjetaFicha_ = nullptr;
    QLabel* tituloFicha_ = nullptr;
    QVBoxLayout* ficha_ = nullptr;
    QPointer<QWidget> formularioFicha_;
    QString identidadFicha_;
    QVBoxLayout* ranuraTareas_ = nullptr;
    QWidget* trabajo_ = nullptr;
    QVBoxLayout* informe_ = nullptr;
    QPointer<DescripcionArticuloEditor> editorInforme_;
    QString identidadInforme_;
    bool informeEditable_ = false;
    QLabel* notaInforme_ = nullptr;
    AppTextfieldRedondeado* observaciones_ = nullptr;
    QLabel* notaObservaciones_ = nullptr;
    QLabel* sinFotos_ = nullptr;
    QListView* evidencias_ = nullptr;
    ModeloEvidenciasHoja* modeloEvidencias_ = nullptr;
    DelegadoEvidenciasHoja* delegadoEvidencias_ = nullptr;
    QWidget* botonesFoto_ = nullptr;
    QLabel* tituloMateriales_ = nullptr;
    QLabel* sinMateriales_ = nullptr;
    ListaAltoContenido* materiales_ = nullptr;
    ModeloMaterialesHoja* modeloMateriales_ = nullptr;
    DelegadoMaterialesHoja* delegadoMateriales_ = nullptr;
    QWidget* totalMateriales_ = nullptr;
    QLabel* textoTotalMateriales_ = nullptr;
    QVBoxLayout* documentos_ = nullptr;
    QWidget* documentosContenido_ = nullptr;
    QLabel* cerradaMateriales_ = nullptr;
    QWidget* botonesMateriales_ = nullptr;
    QPushButton* documentoMateriales_ = nullptr;
    QFrame* tarjetaFirmaCliente_ = nullptr;
    QFrame* tarjetaFirmaTecnico_ = nullptr;
    AppTextfieldRedondeado* nombreCliente_ = nullptr;
    AppTextfieldRedondeado* nombreTecnico_ = nullptr;
    QPushButton* usarCliente_ = nullptr;
    QLabel* firmaCliente_ = nullptr;
    QLabel* firmaTecnico_ = nullptr;
    QString urlFirmaCliente_;
    QString urlFirmaTecnico_;
    QPushButton* capturarCliente_ = nullptr;
    QPushButton* capturarTecnico_ = nullptr;
    QLabel* estadoFinal_ = nullptr;
    QPushButton* botonFinal_ = nullptr;
};

} // namespace nuvra
