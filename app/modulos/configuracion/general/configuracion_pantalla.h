/*
 * Declares the settings page widget and the section heading label it can use. The page reaches its
 * state through a guarded controller pointer and keeps raw pointers to the child widgets it has to
 * update later. Rows are represented by a private nested type, owned by a vector and also
 * reachable through individual pointers. The pointer members start null, so they are usable only
 * once they have been assigned.
 */
#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace nuvra {

class BotonFila;
class ConfiguracionController;
class IndicadorCircular;

// El encabezado de una sección: el título mediano del tema, en negritas.
class SeccionTituloConfiguracion : public QLabel {
    Q_OBJECT
public:
    explicit SeccionTituloConfiguracion(const QString& texto, QWidget* parent = nullptr);
};

// "/configuracion": la vista del controlador; cada parte sigue a su valor observable.
class ConfiguracionPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ConfiguracionPantalla(QWidget* parent = nullptr);
    // Declared here and defined where Linea is complete, because destroying lineas_ deletes Linea
    // objects and unique_ptr cannot delete an incomplete type.
    ~ConfiguracionPantalla() override;

    void refrescar();

private:
    struct Linea;
    Linea* linea_(QLayout* dentro, const QString& nombre, const QString& titulo, const QString& subtitulo,
                  const QString& icono);

    // QPointer turns null when the controller is destroyed, so check it before use, above all in
    // deferred callbacks.
    QPointer<ConfiguracionController> c_;
    QButtonGroup* tema_ = nullptr;
    QCheckBox* descripcion_ = nullptr;
    QCheckBox* disponibilidad_ = nullptr;
    QCheckBox* imagen_ = nullptr;
    QCheckBox* sku_ = nullptr;
    QCheckBox* notas_ = nullptr;
    QWidget* grupoUrlWeb_ = nullptr;
    QCheckBox* urlWeb_ = nullptr;
    QCheckBox* precioCompra_ = nullptr;
    QCheckBox* pdfImagenes_ = nullptr;
    QLabel* infoMapas_ = nullptr;
    Linea* zona_ = nullptr;
    Linea* zonaGuardada_ = nullptr;
    QWidget* grupoGps_ = nullptr;
    QCheckBox* gpsObligatorio_ = nullptr;
    QLabel* subGps_ = nullptr;
    QLabel* iconoGps_ = nullptr;
    Linea* gpsServidor_ = nullptr;
    QWidget* grupoIa_ = nullptr;
    QWidget* grupoAdmin_ = nullptr;
    Linea* datosSql_ = nullptr;
    Linea* estructuraSql_ = nullptr;
    Linea* cargarSql_ = nullptr;
    Linea* sinonimos_ = nullptr;
    QPushButton* verSinonimos_ = nullptr;
    QLabel* candadoSinonimos_ = nullptr;
    IndicadorCircular* generandoSinonimos_ = nullptr;
    QPushButton* generarSinonimos_ = nullptr;
    Linea* pruebaPush_ = nullptr;
    QLabel* version_ = nullptr;
    // Holding each Linea by unique_ptr keeps its address fixed when the vector reallocates, so a
    // raw Linea* to an element stays valid until that element is removed.
    std::vector<std::unique_ptr<Linea>> lineas_;
};

} // namespace nuvra
