#pragma once

#include "core/network/claves_en_duda.h"
#include "core/ui/dialogo_kit.h"
#include "models/articulo_lista_item.h"
#include "models/venta_documento.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace nuvra {

class CmbBusquedaClaveSat;
class IndicadorCircular;

// El artículo del catálogo ya ligado a un renglón de la cinta.
struct ArticuloLigadoSat {
    QString nombre;
    QString sku;
    std::optional<double> cantidad;
    // Piezas ya sacadas del inventario por esta liga; 0 o menos: ninguna.
    int stockDescontado = 0;
    std::optional<QString> imagenUrl;
};

// Lo que decidió el usuario en la captura de claves de un renglón. Una de cuatro formas
// (la quinta es no devolver nada): concepto guardado, claves, liga de artículo o desligar.
struct CapturaSatLinea {
    std::optional<qint64> idConcepto;
    bool recordar = false;
    QString claveProdServ;
    QString claveUnidad;
    QString objetoImp;
    std::optional<qint64> idArticulo;
    std::optional<double> cantidad;
    bool descontarStock = false;
    bool desligar = false;

    bool operator==(const CapturaSatLinea&) const = default;
};

// La miniatura de un artículo: la foto recortada al cuadro, un anillo mientras llega, la
// foto rota si falla y una caja sin dirección.
class MiniaturaArticuloSat : public QWidget {
    Q_OBJECT
    // "sinFoto", "cargando", "imagen" o "fallo".
    Q_PROPERTY(QString vista READ vista)
public:
    MiniaturaArticuloSat(const std::optional<QString>& url, int lado, QWidget* parent = nullptr);
    QString vista() const { return vista_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<> cargar_(QString url);

    int lado_;
    QString vista_;
    QImage imagen_;
    IndicadorCircular* anillo_ = nullptr;
};

// La captura de las claves SAT de un renglón: un concepto guardado, las tres claves con los
// buscadores del catálogo del SAT, un concepto nuevo (renglones de cinta) o un producto
// ligado. Solo decide: quien la abre aplica lo devuelto.
class CapturaSatLineaDialogo : public DialogoKit {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 350;
    static constexpr int kAnchoDialogo = 600;
    static constexpr int kMaxResultados = 12;

    CapturaSatLineaDialogo(QWidget* ventana, VentaLinea linea,
                           std::optional<ArticuloLigadoSat> articuloLigado, double cantidadSugerida,
                           bool permitirArticulo);

    // Con `guardar`, lo elegido se manda con la captura abierta y solo se cierra si se guardó;
    // si no, sigue con el concepto o el artículo, la cantidad y las claves. Sin él, devuelve lo
    // elegido al aceptar y quien la abrió lo aplica.
    using Guardar = std::function<QCoro::Task<bool>(CapturaSatLinea)>;
    static QCoro::Task<std::optional<CapturaSatLinea>>
    mostrar(VentaLinea linea, std::optional<ArticuloLigadoSat> articuloLigado = {},
            double cantidadSugerida = 1, bool permitirArticulo = false, QWidget* context = nullptr,
            Guardar guardar = {});

    // El entero sin decimales cuando está a menos de 0.0001 de él; si no, el número tal cual.
    static QString textoCantidad(double x);

    // Lo que se está capturando (también para las pruebas).
    const QString& claveProdServ() const { return claveProdServ_; }
    const QString& claveUnidad() const { return claveUnidad_; }
    const QString& objetoImp() const { return objetoImp_; }
    const QList<ConceptoFacturable>& sugerencias() const { return sugerencias_; }
    const QList<ArticuloListaItem>& resultados() const { return resultados_; }
    bool muestraConceptos() const;
    void elegirArticulo(const ArticuloListaItem& articulo);

    void done(int resultado) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    bool esCinta_() const;
    bool tieneArticulo_() const;
    void construir_();
    QWidget* seccionArticulo_();
    QWidget* seccionConceptos_();
    QWidget* seccionClaves_();
    void refrescar_();
    void refrescarArticulo_();
    void refrescarConceptos_();
    void refrescarClaves_();
    void refrescarBotones_();
    void refrescarStock_();
    void acomodar_();
    void onBuscarArticuloCambiado_(const QString& texto);
    void quitarArticuloElegido_();
    void elegirConcepto_(const ConceptoFacturable& concepto);
    std::optional<QString> errorClaves_() const;
    void guardarClaves_();
    void ligarArticulo_();
    QCoro::Task<> cargarSugerencias_(QString texto);
    QCoro::Task<> buscarArticulos_(QString texto);
    QCoro::Task<> crearConcepto_();

    VentaLinea linea_;
    std::optional<ArticuloLigadoSat> articuloLigado_;
    bool permitirArticulo_;
    bool abierto_ = true;
    bool compacto_ = false;

    QString claveProdServ_;
    QString claveUnidad_;
    QString objetoImp_;
    QList<ConceptoFacturable> sugerencias_;
    bool cargandoSugerencias_ = false;
    bool guardando_ = false;
    // La clave del alta mientras no se sepa si el intento anterior llegó al servidor: la misma
    // para el mismo concepto aunque la captura se abra otra vez.
    ClavesEnDuda clavesAlta_ = ClavesEnDuda::deSesion(QStringLiteral("concepto-facturable"));
    bool recordar_ = true;
    QList<ArticuloListaItem> resultados_;
    bool buscando_ = false;
    std::optional<ArticuloListaItem> articuloElegido_;
    bool descontarStock_ = true;
    bool cambiandoArticulo_ = false;

    QTimer esperaConceptos_;
    QTimer esperaArticulos_;

    QFrame* tarjeta_ = nullptr;
    QPushButton* cerrar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* guardar_ = nullptr;
    IndicadorCircular* giroGuardar_ = nullptr;

    QWidget* seccionArticulo_w_ = nullptr;
    QWidget* elegidoCaja_ = nullptr;
    QWidget* ligadoCaja_ = nullptr;
    QWidget* busquedaCaja_ = nullptr;
    QLineEdit* txtBuscarArticulo_ = nullptr;
    IndicadorCircular* giroArticulos_ = nullptr;
    QWidget* listaResultados_ = nullptr;
    QLabel* sinProductos_ = nullptr;
    QPushButton* conservar_ = nullptr;
    QLineEdit* txtCantidad_ = nullptr;

    QWidget* seccionConceptos_w_ = nullptr;
    QLineEdit* txtBuscarConcepto_ = nullptr;
    IndicadorCircular* giroConceptos_ = nullptr;
    QWidget* listaSugerencias_ = nullptr;
    QLabel* sinConceptos_ = nullptr;
    QCheckBox* chkRecordar_ = nullptr;

    QLabel* tituloClaves_ = nullptr;
    QLabel* notaClaves_ = nullptr;
    QWidget* descripcionCaja_ = nullptr;
    QLineEdit* txtDescripcion_ = nullptr;
    QVBoxLayout* pickers_ = nullptr;
    QWidget* pickersCaja_ = nullptr;
    QComboBox* cmbObjetoImp_ = nullptr;
};

} // namespace nuvra
